/*
 * Turns a list of breadcrumbs into a wrapping row of cells, each holding a link and, after the
 * first, the separator before it. A link measures, elides and paints its own label, and its click
 * is passed on as navigateRequested() with the location of its item. Replacing the items rebuilds
 * all the cells.
 */
#include "core/widgets/crumbs.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/widgets/flow_layout.h"

namespace korvane {

namespace {

QFont crumbFont(bool underline) {
  QFont f = appFont(13);
  f.setUnderline(underline);
  return f;
}

}  // namespace

CrumbLink::CrumbLink(const Breadcrumb& item, QWidget* parent)
    : NavButton(item.label, parent), m_location(item.location) {
  setObjectName(QStringLiteral("crumbLink"));
  setText(item.label);
  setFont(crumbFont(false));
  // May be given less than its label's width (see minimumSizeHint).
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // An item without a location is disabled, so it takes neither focus nor clicks.
  if (!hasAction()) {
    unsetCursor();
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
  }
}

// Measured without the underline whatever the state, so hovering or focusing a link never shifts
// the trail.
QSize CrumbLink::sizeHint() const {
  const QFontMetricsF fm(crumbFont(false));
  return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))), static_cast<int>(std::ceil(fm.height()))};
}

QSize CrumbLink::minimumSizeHint() const {
  // Room for a few letters and the ellipsis; a shorter label keeps its width.
  const QFontMetricsF fm(crumbFont(false));
  const int few = static_cast<int>(std::ceil(fm.horizontalAdvance(QStringLiteral("مشرو…"))));
  return {std::min(few, sizeHint().width()), sizeHint().height()};
}

QString CrumbLink::shownText() const {
  // Measured with the underlined font too, which is never narrower.
  return QFontMetricsF(crumbFont(true)).elidedText(text(), Qt::ElideRight, width());
}

// Compares with the full-text width: a label that needs 180 and is given 120 is elided.
bool CrumbLink::isElided() const { return width() < sizeHint().width(); }

void CrumbLink::resizeEvent(QResizeEvent* event) {
  NavButton::resizeEvent(event);
  // The empty string clears the tooltip once the label fits again.
  setToolTip(isElided() ? text() : QString());
}

void CrumbLink::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The trail's direction, not the application's: the ellipsis of a cut
  // label then stands at its end, on the left.
  p.setLayoutDirection(layoutDirection());
  p.setFont(crumbFont(hasAction() && (isHovered() || hasFocus())));
  p.setPen(AppColors::color(hasAction() ? AppColors::ink : AppColors::muted));
  p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shownText());
}

Crumbs::Crumbs(const QList<Breadcrumb>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Crumbs"));
  // Must come before setItems(), which reaches this layout through layout().
  auto* flow = new FlowLayout(this, 0, 2);
  flow->setContentsMargins(0, 0, 0, 6);
  setItems(items);
}

void Crumbs::setItems(const QList<Breadcrumb>& items) {
  // The taken item and its widget are released separately, as deleting a layout item leaves its
  // widget alive.
  while (QLayoutItem* item = layout()->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      // Detached at once so that links() no longer finds the old links. Deletion waits for the
      // event loop, because a slot of navigateRequested() may call setItems() while the clicked
      // link is still emitting.
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    // Separator and link share one cell, so a line break never parts them.
    auto* cell = new QWidget(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (i > 0) {
      auto* separator = new QLabel(QStringLiteral(" / "), cell);
      separator->setFont(appFont(13));
      // Fixed in width, so in a narrow cell the link gives way and elides.
      separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      QPalette p = separator->palette();
      p.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
      separator->setPalette(p);
      row->addWidget(separator);
    }
    auto* link = new CrumbLink(items[i], cell);
    // The location is captured by value, since the items list may be gone by the time of the
    // click.
    connect(link, &CrumbLink::clicked, this,
            [this, location = items[i].location] { emit navigateRequested(location); });
    row->addWidget(link);
    layout()->addWidget(cell);
  }
}

// Relies on the recursive search of findChildren(): the links are children of the cells, not of
// this widget.
QList<CrumbLink*> Crumbs::links() const { return findChildren<CrumbLink*>(); }

}  // namespace korvane
