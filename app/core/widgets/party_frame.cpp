/*
 * Builds the frame as one vertical stack: crumbs, title row, tabs, then the page, with an optional
 * header block slipped in above the tabs. The constructor leaves the crumbs, title and tabs empty
 * and showParty() fills them. Crumb presses and tab presses both end in navigateRequested(), so
 * the frame itself changes nothing on a press. The setters take over the widgets they are given
 * and delete the ones they replace.
 */
#include "core/widgets/party_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/status_badge.h"

namespace korvane {

PartyFrame::PartyFrame(const QString& projectId, const QString& frameName, const QString& titleName, QWidget* parent)
    : QWidget(parent), m_projectId(projectId) {
  setObjectName(frameName);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_crumbs = new Crumbs({}, this);
  connect(m_crumbs, &Crumbs::navigateRequested, this, &PartyFrame::navigateRequested);
  // A long name is cut with an ellipsis: it never pushes the party's export
  // out of the window.
  m_title = new ElidedLabel({}, this);
  m_title->setObjectName(titleName);
  m_title->setTextFont(appFont(23, AppFontWeight::bold));
  m_title->setColour(AppColors::color(AppColors::ink));
  m_tabs = new AppTabsBar({}, this);
  connect(m_tabs, &AppTabsBar::tabChosen, this, [this](int index) {
    // The bar reports only an index, which is looked up in the locations stored by showParty(). An
    // index outside that list is ignored.
    if (index >= 0 && index < m_tabLocations.size()) emit navigateRequested(m_tabLocations.at(index));
  });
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

void PartyFrame::showParty(const QString& projectName, const QString& listLabel, const QString& listPath,
                           const QString& partyName, const QList<PartyTab>& tabs) {
  // Inside a party's pages the project's name leads back to the party list.
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {projectName, listPath},
                      {listLabel, listPath},
                      {partyName, {}}});
  m_title->setText(partyName);
  QList<AppTab> shown;
  // Kept in step with the tabs shown: entry i is the location of tab i, so both lists are refilled
  // in the same loop.
  m_tabLocations.clear();
  for (const PartyTab& t : tabs) {
    shown.append({t.label, t.active});
    m_tabLocations.append(t.location);
  }
  m_tabs->setTabs(shown);
}

void PartyFrame::setHeader(const QString& trade, QWidget* figures) {
  if (!m_header) {
    // The title now has the trade badge close below it, so its bottom margin drops from 14 to 6.
    // The header carries the 14 px gap above the tabs instead.
    m_titleRow->setContentsMargins(0, 0, 0, 6);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("partyHeader"));
    auto* column = new QVBoxLayout(m_header);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(12);
    m_badgeRow = new QHBoxLayout;
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    m_badgeRow->addStretch(1);
    column->addLayout(m_badgeRow);
    // Under the title, above the tabs.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_tabs), m_header);
  }
  const QString text = trade.isEmpty() ? QStringLiteral("—") : trade;
  // The badge is made anew only when its text changes, so repeated calls with the same trade leave
  // it alone. Index 0 puts the new one before the stretch.
  if (!m_tradeBadge || m_tradeBadge->label() != text) {
    delete m_tradeBadge;
    m_tradeBadge = new StatusBadge(text, BadgeVariant::type);
    m_tradeBadge->setObjectName(QStringLiteral("partyTrade"));
    m_badgeRow->insertWidget(0, m_tradeBadge);
  }
  // Compared by pointer: the same widget stays, another one or null deletes the old figures first.
  if (figures != m_figures) {
    delete m_figures;
    m_figures = figures;
    if (figures != nullptr) m_header->layout()->addWidget(figures);
  }
}

void PartyFrame::setTitleBadge(QWidget* badge) {
  if (badge == m_titleBadge) return;
  delete m_titleBadge;
  m_titleBadge = badge;
  // The place is looked up from the title, so the badge stays next to it and before the stretch,
  // whatever actions follow.
  if (badge != nullptr) m_titleRow->insertWidget(m_titleRow->indexOf(m_title) + 1, badge, 0, Qt::AlignVCenter);
}

void PartyFrame::setTitleActions(const QList<QWidget*>& actions) {
  // The old buttons are deleted before the new ones are added, so the list must hold fresh
  // widgets, not ones already in the row. A button destroyed elsewhere reads as null here and
  // deleting it does nothing.
  for (const auto& action : m_titleActions) delete action;
  m_titleActions.clear();
  for (QWidget* action : actions) {
    m_titleRow->addWidget(action, 0, Qt::AlignVCenter);
    m_titleActions.append(action);
  }
}

void PartyFrame::setPage(QWidget* page) {
  // Without this return, passing the current page again would schedule the page on show for
  // deletion.
  if (page == m_page) return;
  if (m_page) {
    m_page->hide();
    layout()->removeWidget(m_page);
    // Deletion waits for the event loop, because the change of page may have been started by a
    // signal from the old page itself. Hiding it and taking it out of the layout first keeps it
    // from showing beside the new one meanwhile.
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
