#include "core/widgets/page_top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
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
  m_toolsFlow = new FlowLayout(m_tools, kWideToolGap, kWideToolGap);
  m_toolsFlow->setLineAlignment(Qt::AlignVCenter);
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
  // Out of the flow first: the flow is switched off in the narrow layout and
  // then does not notice a child being deleted.
  if (m_search) m_toolsFlow->removeWidget(m_search);
  delete m_search;
  m_search = searchBox;
  if (searchBox != nullptr) {
    searchBox->setParent(m_tools);
    m_toolsFlow->insertWidgetAt(0, searchBox);
    showUnlessHidden(searchBox);
  }
  relayout();
}

void PageTopBar::setActions(const QList<QWidget*>& actions) {
  for (const auto& a : m_actions) {
    if (a) m_toolsFlow->removeWidget(a);
    delete a;
  }
  m_actions.clear();
  for (QWidget* a : actions) {
    a->setParent(m_tools);
    m_toolsFlow->addWidget(a);
    showUnlessHidden(a);
    m_actions.append(a);
  }
  relayout();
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
  // The narrow column places the search box and the actions itself.
  m_toolsFlow->setEnabled(!m_narrow);
  updateGeometry();
  arrange(width(), true);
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
  const bool hasTools = m_search || !m_actions.isEmpty();

  if (m_narrow) {
    int y = 0;
    place(m_titleBlock, 0, y, width, titleHeight);
    y += titleHeight + 10;
    if (m_search) {
      // The search box gets the full width; the actions wrap below it.
      const int h = m_search->sizeHint().height();
      place(m_search, 0, y, width, h);
      y += h + 4;
    }
    if (!m_actions.isEmpty()) {
      // Lay the actions out on their own, without the search box.
      const int actionCount = static_cast<int>(m_actions.size());
      const int fixed = actionCount <= 2 ? (width - kNarrowActionGap) / 2 : 0;
      int x = 0;
      int lineHeight = 0;
      int top = y;
      for (const auto& a : m_actions) {
        const int w = fixed > 0 ? fixed : std::min(a->sizeHint().width(), width);
        const int h = a->sizeHint().height();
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

  if (!hasTools) {
    place(m_titleBlock, 0, 0, titleWidth, titleHeight);
    return titleHeight + bottomSpace;
  }
  const int toolsNatural = m_toolsFlow->sizeHint().width();
  if (titleWidth + kWideToolGap + toolsNatural <= width) {
    const int toolsHeight = m_toolsFlow->heightForWidth(toolsNatural);
    const int row = std::max(titleHeight, toolsHeight);
    place(m_titleBlock, 0, (row - titleHeight) / 2, titleWidth, titleHeight);
    place(m_tools, width - toolsNatural, (row - toolsHeight) / 2, toolsNatural, toolsHeight);
    return row + bottomSpace;
  }
  const int toolsWidth = std::min(toolsNatural, width);
  const int toolsHeight = m_toolsFlow->heightForWidth(toolsWidth);
  place(m_titleBlock, 0, 0, titleWidth, titleHeight);
  place(m_tools, 0, titleHeight + kWideStackGap, toolsWidth, toolsHeight);
  return titleHeight + kWideStackGap + toolsHeight + bottomSpace;
}

int PageTopBar::heightForWidth(int width) const { return arrange(width, false); }

QSize PageTopBar::sizeHint() const {
  const int w = std::max(200, m_titleBlock->sizeHint().width() + kWideToolGap + m_toolsFlow->sizeHint().width());
  return {w, heightForWidth(w)};
}

QSize PageTopBar::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())}; }

void PageTopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateMode();
  arrange(width(), true);
}

void PageTopBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateMode();
  arrange(width(), true);
}

}  // namespace korvane
