#include "core/widgets/party_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/navigation/route_paths.h"
#include "core/theme/app_theme.h"

namespace korvane {

PartyFrame::PartyFrame(const QString& projectId, const QString& frameName, const QString& titleName, QWidget* parent)
    : QWidget(parent), m_projectId(projectId) {
  setObjectName(frameName);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_crumbs = new Crumbs({}, this);
  connect(m_crumbs, &Crumbs::navigateRequested, this, &PartyFrame::navigateRequested);
  m_title = new QLabel(this);
  m_title->setObjectName(titleName);
  m_title->setTextFormat(Qt::PlainText);
  m_title->setFont(appFont(23, AppFontWeight::bold));
  QPalette titlePalette = m_title->palette();
  titlePalette.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  m_title->setPalette(titlePalette);
  m_tabs = new AppTabsBar({}, this);
  column->addWidget(m_crumbs);
  // The title, its badge, then the actions at the far end.
  m_titleRow = new QHBoxLayout;
  m_titleRow->setContentsMargins(0, 0, 0, 14);
  m_titleRow->setSpacing(8);
  m_titleRow->addWidget(m_title);
  m_titleRow->addStretch(1);
  column->addLayout(m_titleRow);
  column->addWidget(m_tabs);
}

AppTab PartyFrame::tab(const QString& label, bool active, const QString& location) {
  QPointer<PartyFrame> self(this);
  return {label, active, [self, location] {
            if (self) emit self->navigateRequested(location);
          }};
}

void PartyFrame::showParty(const QString& projectName, const QString& listLabel, const QString& listPath,
                           const QString& partyName, const QList<AppTab>& tabs) {
  m_crumbs->setItems({{QStringLiteral("كل المشاريع"), QStringLiteral("/")},
                      {projectName, RoutePaths::projectOverviewPath(m_projectId)},
                      {listLabel, listPath},
                      {partyName, {}}});
  m_title->setText(partyName);
  m_tabs->setTabs(tabs);
}

void PartyFrame::setSubtitle(QWidget* subtitle) {
  if (subtitle == m_subtitle) return;
  delete m_subtitle;
  m_subtitle = subtitle;
  if (subtitle == nullptr) {
    m_titleRow->setContentsMargins(0, 0, 0, 14);
    return;
  }
  m_titleRow->setContentsMargins(0, 0, 0, 6);
  auto* holder = new QWidget(this);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 14);
  row->addWidget(subtitle);
  row->addStretch(1);
  m_subtitle = holder;
  // Under the title, above the tabs.
  static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_tabs), holder);
}

void PartyFrame::setHeaderExtra(QWidget* extra) {
  if (extra == m_extra) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (m_extra) {
    column->removeWidget(m_extra);
    m_extra->deleteLater();
  }
  m_extra = extra;
  if (extra != nullptr) column->insertWidget(column->indexOf(m_tabs), extra);
}

void PartyFrame::setTitleBadge(QWidget* badge) {
  if (badge == m_titleBadge) return;
  delete m_titleBadge;
  m_titleBadge = badge;
  if (badge != nullptr) m_titleRow->insertWidget(m_titleRow->indexOf(m_title) + 1, badge, 0, Qt::AlignVCenter);
}

void PartyFrame::setTitleActions(const QList<QWidget*>& actions) {
  for (const auto& action : m_titleActions) delete action;
  m_titleActions.clear();
  for (QWidget* action : actions) {
    m_titleRow->addWidget(action, 0, Qt::AlignVCenter);
    m_titleActions.append(action);
  }
}

void PartyFrame::setPage(QWidget* page) {
  if (page == m_page) return;
  if (m_page) {
    m_page->hide();
    layout()->removeWidget(m_page);
    m_page->deleteLater();
  }
  m_page = page;
  if (page != nullptr) {
    page->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(page, 1);
    page->show();
  }
}

}  // namespace korvane
