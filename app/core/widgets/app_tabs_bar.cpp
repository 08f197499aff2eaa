/*
 * Builds a row of tab buttons from a list of labels and reports a press by its index in that list.
 * A press changes nothing here: clicked becomes tabChosen, the bar passes it on, and the active
 * mark moves only when the owner hands over a new list with setTabs. Each new list, and each
 * switch between the wide and the narrow layout, throws the buttons away and builds them again, so
 * pointers from buttons() last only until then. The buttons paint themselves, and the bar paints
 * the line under them.
 */
#include "core/widgets/app_tabs_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "core/theme/app_theme.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

// Both sizeHint and paintEvent count this strip, so the label never runs into the underline and a
// tab keeps its height when it becomes active.
constexpr double kUnderline = 3;

struct TabMetrics {
  double side, top, bottom;
};

// Inner margins of a tab: 16 at the sides, 10 above, 11.5 below when wide;
// 10, 8 and 9.5 when narrow.
TabMetrics metricsFor(bool narrow) { return narrow ? TabMetrics{10, 8, 9.5} : TabMetrics{16, 10, 11.5}; }

}  // namespace

AppTabButton::AppTabButton(const AppTab& tab, QWidget* parent) : QAbstractButton(parent), m_tab(tab) {
  setObjectName(QStringLiteral("appTab"));
  setText(tab.label);  // its accessible name
  setCursor(Qt::PointingHandCursor);
  // The keyboard reaches it with Tab; a tap does not leave a focus frame.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size hint depends on the mode, so the layout has to be told as well as the painting.
void AppTabButton::setNarrow(bool narrow) {
  if (narrow == m_narrow) return;
  m_narrow = narrow;
  updateGeometry();
  update();
}

QFont AppTabButton::labelFont() const { return appFont(m_narrow ? 13 : 14.5, AppFontWeight::semibold); }

// Rounded up so that the label is not cut: a wide tab whose label measures 50.2 gets 50.2 + 2 * 16
// = 82.2, so 83 px.
QSize AppTabButton::sizeHint() const {
  const QFontMetricsF fm(labelFont());
  const TabMetrics m = metricsFor(m_narrow);
  return {static_cast<int>(std::ceil(fm.horizontalAdvance(m_tab.label) + 2 * m.side)),
          static_cast<int>(std::ceil(m.top + fm.height() + m.bottom + kUnderline))};
}

void AppTabButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const TabMetrics m = metricsFor(m_narrow);
  p.setFont(labelFont());
  p.setPen(AppColors::color(m_tab.active ? AppColors::ink : AppColors::muted));
  const QRectF textRect(m.side, m.top, width() - 2 * m.side, height() - m.top - m.bottom - kUnderline);
  p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, m_tab.label);
  if (m_tab.active)
    p.fillRect(QRectF(0, height() - kUnderline, width(), kUnderline), AppColors::color(AppColors::olive));
  if (hasFocus()) {
    p.setPen(QPen(AppColors::color(AppColors::olive), 1.5));
    p.setBrush(Qt::NoBrush);
    // The frame ends 1 px above the underline strip: in a tab 40 px high it runs from 1 to 36, and
    // the underline starts at 37.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1 - kUnderline), 6, 6);
  }
}

void AppTabButton::keyPressEvent(QKeyEvent* event) {
  // Enter presses it as Space does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Goes through clicked like a tap, so the owner's slot runs before this returns.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

AppTabs::AppTabs(const QList<AppTab>& tabs, QWidget* parent) : QWidget(parent), m_tabs(tabs) {
  setObjectName(QStringLiteral("AppTabs"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void AppTabs::setTabs(const QList<AppTab>& tabs) {
  m_tabs = tabs;
  rebuild();
}

// Can run from a slot of tabChosen, while the pressed button is still handling its event. The old
// content is therefore hidden and taken out of the layout at once, but deleted only later. With no
// tabs, m_content stays null and nothing is added.
void AppTabs::rebuild() {
  if (m_content != nullptr) {
    m_content->hide();
    layout()->removeWidget(m_content);
    m_content->deleteLater();
    m_content = nullptr;
  }
  m_buttons.clear();
  if (m_tabs.isEmpty()) return;

  QWidget* row = new QWidget;
  if (m_narrow) {
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    for (const AppTab& tab : m_tabs) {
      auto* b = new AppTabButton(tab, row);
      b->setNarrow(true);
      m_buttons.append(b);
      h->addWidget(b);
    }
    h->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tabsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills a wider viewport, with the stretch keeping the tabs at the start; in a smaller
    // one it keeps the width its fixed-size buttons need, and scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(row);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the background filling of its widget on.
    row->setAutoFillBackground(false);
    // Measured once the buttons are in and narrow, as their height differs between the modes.
    scroll->setFixedHeight(row->sizeHint().height());
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 2);
    v->addWidget(scroll);
    m_content = holder;
  } else {
    auto* flow = new FlowLayout(row, 4, 0);
    for (const AppTab& tab : m_tabs) {
      auto* b = new AppTabButton(tab, row);
      m_buttons.append(b);
      flow->addWidget(b);
    }
    m_content = row;
  }
  for (int i = 0; i < m_buttons.size(); ++i) {
    // The buttons were appended in the order of m_tabs, so i is also the tab's index there.
    connect(m_buttons[i], &QAbstractButton::clicked, this, [this, i] { emit tabChosen(i); });
  }
  layout()->addWidget(m_content);
}

// Rebuilding only on a change of mode keeps the buttons, and their focus, through ordinary
// resizes, and stops the resize that a rebuild may cause from starting another.
void AppTabs::updateMode() {
  const bool narrow = !isWideWindow(this);
  if (narrow == m_narrow) return;
  m_narrow = narrow;
  rebuild();
}

void AppTabs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateMode();
}

void AppTabs::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateMode();
}

AppTabsBar::AppTabsBar(const QList<AppTab>& tabs, QWidget* parent) : QWidget(parent), m_tabs(new AppTabs(tabs, this)) {
  setObjectName(QStringLiteral("AppTabsBar"));
  auto* layout = new QVBoxLayout(this);
  // 1.5 px line, then 20 px space.
  layout->setContentsMargins(0, 0, 0, 22);
  layout->setSpacing(0);
  layout->addWidget(m_tabs);
  connect(m_tabs, &AppTabs::tabChosen, this, &AppTabsBar::tabChosen);
}

void AppTabsBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // QRect::bottom() is the last row inside: tabs 40 px high at 0 give 39, so the line starts at
  // 40, in the layout's bottom margin where no child covers it.
  const double y = m_tabs->geometry().bottom() + 1;
  p.fillRect(QRectF(0, y, width(), 1.5), AppColors::color(AppColors::line));
}

}  // namespace korvane
