#include "core/widgets/page_top_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidgetItem>

#include <algorithm>
#include <utility>

#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

constexpr int kWideToolGap = 12;
constexpr int kWideStackGap = 16;
constexpr int kNarrowActionGap = 8;

// A part added to a bar that is already shown is shown at once (as a layout
// would do only later), so that it counts when the bar places its parts now;
// a part its owner hid stays hidden.
void showUnlessHidden(QWidget* part) {
  if (!(part->testAttribute(Qt::WA_WState_ExplicitShowHide) && part->isHidden())) part->show();
}

// A tool's natural size, as a layout would take it (size hint within the
// minimum and maximum sizes).
QSize naturalSize(QWidget* tool) { return QWidgetItem(tool).sizeHint(); }

}  // namespace

PageTopBar::PageTopBar(const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PageTopBar"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  // Buttons placed on the canvas stand inside the scope and so count as
  // top-bar actions; the canvas's children are placed by arrange().
  auto* canvas = new QWidget;
  canvas->setObjectName(QStringLiteral("topBarCanvas"));
  m_scope = new TopBarActionsScope(canvas, this);

  m_titleBlock = new QWidget(canvas);
  m_titleBlock->setObjectName(QStringLiteral("topBarTitleBlock"));
  auto* column = new QVBoxLayout(m_titleBlock);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  m_title = new ElidedLabel(title, m_titleBlock);
  m_title->setObjectName(QStringLiteral("pageTitle"));
  m_title->setColour(AppColors::color(AppColors::ink));
  titleRow->addWidget(m_title);
  titleRow->addStretch(1);
  column->addLayout(titleRow);
  refreshTitleFont();

  m_tools = new QWidget(canvas);
  m_tools->setObjectName(QStringLiteral("topBarTools"));
  // A tool that grows, shrinks, shows or hides asks its holder for a new
  // layout: the bar places everything again then.
  m_tools->installEventFilter(this);
}

void PageTopBar::setTitle(const QString& title) {
  m_title->setText(title);
  relayout();
}

QString PageTopBar::title() const { return m_title->text(); }

void PageTopBar::setTitleBadge(QWidget* badge) {
  delete m_badge;
  m_badge = badge;
  if (badge != nullptr) {
    auto* row = static_cast<QHBoxLayout*>(m_titleBlock->layout()->itemAt(0)->layout());
    row->insertWidget(1, badge, 0, Qt::AlignVCenter);
  }
  relayout();
}

void PageTopBar::setSubtitle(QWidget* subtitle) {
  delete m_subtitle;
  m_subtitle = subtitle;
  if (subtitle != nullptr) static_cast<QVBoxLayout*>(m_titleBlock->layout())->addWidget(subtitle);
  relayout();
}

void PageTopBar::setSearchBox(QWidget* searchBox) {
  if (searchBox == m_search) return;
  const QPointer<QWidget> old = std::exchange(m_search, searchBox);
  if (searchBox != nullptr) adoptTool(searchBox);
  delete old.data();
  relayout();
}

void PageTopBar::setActions(const QList<QWidget*>& actions) {
  // The old ones leave the list before they go, so that placing the parts
  // again while they are deleted does not reach them.
  const QList<QPointer<QWidget>> old = std::exchange(m_actions, {});
  for (QWidget* a : actions) {
    adoptTool(a);
    m_actions.append(a);
  }
  for (const auto& a : old) {
    if (!actions.contains(a.data())) delete a.data();
  }
  relayout();
}

void PageTopBar::adoptTool(QWidget* tool) {
  tool->setParent(m_tools);
  showUnlessHidden(tool);
}

void PageTopBar::setCompact(bool compact) {
  m_compact = compact;
  relayout();
}

void PageTopBar::relayout() {
  updateGeometry();
  // A change that keeps the bar's size brings no resize: place the parts now.
  if (isVisible()) arrange(width(), true);
}

void PageTopBar::refreshTitleFont() { m_title->setTextFont(appFont(m_narrow ? 18 : 23, AppFontWeight::bold)); }

void PageTopBar::updateMode() {
  const bool narrow = !isWideWindow(this);
  if (narrow == m_narrow) return;
  m_narrow = narrow;
  refreshTitleFont();
  updateGeometry();
  arrange(width(), true);
}

QList<QWidget*> PageTopBar::shownTools() const {
  QList<QWidget*> tools;
  if (m_search && !m_search->isHidden()) tools.append(m_search);
  for (const auto& a : m_actions) {
    if (a && !a->isHidden()) tools.append(a);
  }
  return tools;
}

int PageTopBar::toolsNaturalWidth(const QList<QWidget*>& tools) const {
  int width = 0;
  for (QWidget* tool : tools) width += naturalSize(tool).width() + (width > 0 ? kWideToolGap : 0);
  return width;
}

int PageTopBar::flowTools(const QList<QWidget*>& tools, int available, bool apply) const {
  // Lines first, so that the items of a line can be centred on its height.
  QList<QList<QWidget*>> lines;
  int x = 0;
  for (QWidget* tool : tools) {
    const int w = std::min(naturalSize(tool).width(), available);
    if (lines.isEmpty() || (x > 0 && x + kWideToolGap + w > available)) {
      lines.append(QList<QWidget*>());
      x = 0;
    } else if (x > 0) {
      x += kWideToolGap;
    }
    lines.last().append(tool);
    x += w;
  }
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int y = 0;
  for (qsizetype l = 0; l < lines.size(); ++l) {
    int lineHeight = 0;
    for (QWidget* tool : lines[l]) lineHeight = std::max(lineHeight, naturalSize(tool).height());
    if (apply) {
      int lx = 0;
      for (QWidget* tool : lines[l]) {
        const QSize size(std::min(naturalSize(tool).width(), available), naturalSize(tool).height());
        const int left = rtl ? available - lx - size.width() : lx;
        tool->setGeometry(left, y + (lineHeight - size.height()) / 2, size.width(), size.height());
        lx += size.width() + kWideToolGap;
      }
    }
    y += lineHeight;
    if (l + 1 < lines.size()) y += kWideToolGap;
  }
  return y;
}

int PageTopBar::arrange(int width, bool apply) const {
  const int bottomSpace = m_compact ? 14 : 20;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  auto place = [&](QWidget* w, int x, int y, int wd, int h) {
    if (!apply) return;
    const int left = rtl ? width - x - wd : x;
    w->setGeometry(left, y, wd, h);
  };
  if (apply) m_scope->setGeometry(0, 0, width, height());

  const QSize titleHint = m_titleBlock->sizeHint();
  const int titleWidth = std::min(titleHint.width(), width);
  const int titleHeight =
      m_titleBlock->heightForWidth(titleWidth) > 0 ? m_titleBlock->heightForWidth(titleWidth) : titleHint.height();
  const QList<QWidget*> tools = shownTools();

  if (m_narrow) {
    int y = 0;
    place(m_titleBlock, 0, y, width, titleHeight);
    y += titleHeight + 10;
    QList<QWidget*> actions = tools;
    if (!actions.isEmpty() && actions.first() == m_search) {
      // The search box gets the full width (as far as it may grow), from
      // the start side; the actions wrap below it.
      actions.removeFirst();
      const int h = naturalSize(m_search).height();
      place(m_search, 0, y, std::clamp(width, m_search->minimumWidth(), m_search->maximumWidth()), h);
      y += h + 4;
    }
    if (!actions.isEmpty()) {
      // Lay the actions out on their own, without the search box.
      const int actionCount = static_cast<int>(actions.size());
      const int fixed = actionCount <= 2 ? (width - kNarrowActionGap) / 2 : 0;
      int x = 0;
      int lineHeight = 0;
      int top = y;
      for (QWidget* a : actions) {
        const int w = fixed > 0 ? fixed : std::min(naturalSize(a).width(), width);
        const int h = naturalSize(a).height();
        if (x > 0 && x + w > width) {
          top += lineHeight + kNarrowActionGap;
          x = 0;
          lineHeight = 0;
        }
        place(a, x, top, w, h);
        x += w + kNarrowActionGap;
        lineHeight = std::max(lineHeight, h);
      }
      y = top + lineHeight;
    }
    if (apply) m_tools->setGeometry(0, 0, width, y);  // holder only; children placed above
    return y + bottomSpace;
  }

  if (tools.isEmpty()) {
    place(m_titleBlock, 0, 0, titleWidth, titleHeight);
    return titleHeight + bottomSpace;
  }
  const int toolsNatural = toolsNaturalWidth(tools);
  if (titleWidth + kWideToolGap + toolsNatural <= width) {
    const int toolsHeight = flowTools(tools, toolsNatural, false);
    const int row = std::max(titleHeight, toolsHeight);
    place(m_titleBlock, 0, (row - titleHeight) / 2, titleWidth, titleHeight);
    place(m_tools, width - toolsNatural, (row - toolsHeight) / 2, toolsNatural, toolsHeight);
    if (apply) flowTools(tools, toolsNatural, true);
    return row + bottomSpace;
  }
  const int toolsWidth = std::min(toolsNatural, width);
  const int toolsHeight = flowTools(tools, toolsWidth, false);
  place(m_titleBlock, 0, 0, titleWidth, titleHeight);
  place(m_tools, 0, titleHeight + kWideStackGap, toolsWidth, toolsHeight);
  if (apply) flowTools(tools, toolsWidth, true);
  return titleHeight + kWideStackGap + toolsHeight + bottomSpace;
}

int PageTopBar::heightForWidth(int width) const { return arrange(width, false); }

QSize PageTopBar::sizeHint() const {
  const int w = std::max(200, m_titleBlock->sizeHint().width() + kWideToolGap + toolsNaturalWidth(shownTools()));
  // The bar's height is fixed to its hint: once it has a width, the hint is
  // the height at that width, wrapped tools included, or a layout would hold
  // it at one row's height and cut the tools that wrapped.
  m_hintedHeight = heightForWidth(testAttribute(Qt::WA_Resized) && width() > 0 ? width() : w);
  return {w, m_hintedHeight};
}

QSize PageTopBar::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())}; }

bool PageTopBar::eventFilter(QObject* watched, QEvent* event) {
  // A tool shown, hidden, grown or shrunk asks its holder for a layout (a
  // search box shown once the list has records, a longer label); a tool
  // deleted by its owner leaves a gap. Either way, everything is placed again.
  if (watched == m_tools && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ChildRemoved)) {
    relayout();
  }
  return QWidget::eventFilter(watched, event);
}

void PageTopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateMode();
  arrange(width(), true);
  // Another width may need another height than the hint gave.
  if (m_hintedHeight >= 0 && heightForWidth(width()) != m_hintedHeight) updateGeometry();
}

void PageTopBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateMode();
  arrange(width(), true);
}

}  // namespace korvane
