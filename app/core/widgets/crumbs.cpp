#include "core/widgets/crumbs.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "core/theme/app_theme.h"
#include "core/widgets/flow_layout.h"

namespace korvane {

CrumbLink::CrumbLink(const Breadcrumb& item, QWidget* parent) : QLabel(parent), m_action(item.action) {
  setObjectName(QStringLiteral("crumbLink"));
  setText(item.label);
  setTextFormat(Qt::PlainText);
  if (m_action) setCursor(Qt::PointingHandCursor);
  refresh();
}

void CrumbLink::refresh() {
  QFont f = appFont(13);
  f.setUnderline(m_action && m_hovered);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, AppColors::color(m_action ? AppColors::ink : AppColors::muted));
  setPalette(p);
}

void CrumbLink::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  refresh();
  QLabel::enterEvent(event);
}

void CrumbLink::leaveEvent(QEvent* event) {
  m_hovered = false;
  refresh();
  QLabel::leaveEvent(event);
}

void CrumbLink::mouseReleaseEvent(QMouseEvent* event) {
  if (m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    auto action = m_action;  // the action may navigate away and delete this label
    action();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

Crumbs::Crumbs(const QList<Breadcrumb>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Crumbs"));
  auto* flow = new FlowLayout(this, 0, 2);
  flow->setContentsMargins(0, 0, 0, 6);
  setItems(items);
}

void Crumbs::setItems(const QList<Breadcrumb>& items) {
  while (QLayoutItem* item = layout()->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    auto* cell = new QWidget(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (i > 0) {
      auto* separator = new QLabel(QStringLiteral(" / "), cell);
      separator->setFont(appFont(13));
      QPalette p = separator->palette();
      p.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
      separator->setPalette(p);
      row->addWidget(separator);
    }
    row->addWidget(new CrumbLink(items[i], cell));
    layout()->addWidget(cell);
  }
}

QList<CrumbLink*> Crumbs::links() const { return findChildren<CrumbLink*>(); }

}  // namespace korvane
