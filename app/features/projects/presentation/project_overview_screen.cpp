/*
 * Lays out a project's page as one column and refills its parts as their sources change. The
 * project feeds the crumbs and the top bar, while the totals and the breakdown each come from a
 * server and a local source, and a change in either one makes the choice between them again.
 * showTotals() and showBreakdown() remember what they last showed, so a notification that changes
 * nothing leaves the widgets alone. The column's order matters, since parts are inserted by
 * position: crumbs, top bar, stamps, charts, and a stretch that stays last.
 */
#include "features/projects/presentation/project_overview_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_card.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/doughnut_chart.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/stamp_row.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

const QString kLockGlyph = QString(QChar(0xe897));   // lock
const QString kDonutGlyph = QString(QChar(0xe917));  // donut_large

// A white card with a thin border and corners of 8 around one chart.
AppCard* chartCard(const QString& title, const std::vector<ExpenseSlice>& slices) {
  QList<DoughnutSlice> shown;
  for (const ExpenseSlice& slice : slices) shown.append(DoughnutSlice{slice.label, slice.value});
  auto* card = new AppCard(new DoughnutChart(title, shown), 16);
  card->setObjectName(QStringLiteral("chartCard"));
  card->setAccessibleName(title);
  card->setCornerRadius(8);
  return card;
}

QScrollArea* scrolling(QWidget* content) {
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("overviewCharts"));
  area->setFrameShape(QFrame::NoFrame);
  // The content takes the width of the viewport, so ExpenseChartList is resized with the window
  // and can choose between a row and a stack.
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  area->setWidget(content);
  return area;
}

}  // namespace

// One negative currency outweighs a positive other: 50 dollars with -1 in pounds is negative.
StampTone balanceTone(const DualAmount& balance) {
  if (balance.usd < 0 || balance.syp < 0) return StampTone::negative;
  if (balance.usd > 0 || balance.syp > 0) return StampTone::positive;
  return StampTone::normal;
}

// A currency without slices gets no card, so there may be two cards, one or none. Dollars are
// added first, and resizeEvent() relies on that order.
ExpenseChartList::ExpenseChartList(const ExpenseBreakdown& breakdown, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("expenseChartList"));
  if (!breakdown.usd.empty()) m_cards << chartCard(QStringLiteral("توزيع المصاريف (دولار $)"), breakdown.usd);
  if (!breakdown.syp.empty()) m_cards << chartCard(QStringLiteral("توزيع المصاريف (سوري ل.س)"), breakdown.syp);
  for (QWidget* card : m_cards) card->setParent(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<DoughnutChart*> ExpenseChartList::charts() const {
  QList<DoughnutChart*> result;
  // The casts are unchecked. They hold because m_cards is filled only by chartCard(), which puts a
  // DoughnutChart into an AppCard; a card of another kind would break them.
  for (QWidget* card : m_cards) result << static_cast<DoughnutChart*>(static_cast<AppCard*>(card)->child());
  return result;
}

int ExpenseChartList::heightForWidth(int width) const {
  // Two cards at a width of 800 need 2 * (320 + 20) + 24 = 704; from 901 on they share one row and
  // need 364. A single card needs 364 at any width, and an empty list is still given the height of
  // one row.
  const int rows = (width >= kSideBySideFrom || m_cards.size() < 2) ? 1 : int(m_cards.size());
  return rows * (kCardHeight + kCardGap) + kTrailingSpace;
}

QSize ExpenseChartList::sizeHint() const { return QSize(kSideBySideFrom, heightForWidth(kSideBySideFrom)); }

void ExpenseChartList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width();
  // The scroll area fits the content to its viewport but not below its minimum size, so this
  // minimum is what makes a stack taller than the window scroll instead of being cut off.
  setMinimumHeight(heightForWidth(w));
  if (sideBySide()) {
    // sideBySide() holds only with more than one card, so the division is never by zero. For a
    // width of 1000 and two cards each is (1000 - 16) / 2 = 492 wide: the first stands at x = 508,
    // the second at 0. Pixels lost to the rounding stay free at the left edge.
    const int cardWidth = (w - kSideGap * int(m_cards.size() - 1)) / int(m_cards.size());
    int x = w;  // the first card stands at the right, as the row reads
    for (QWidget* card : m_cards) {
      x -= cardWidth;
      card->setGeometry(x, 0, cardWidth, kCardHeight);
      x -= kSideGap;
    }
    return;
  }
  int y = 0;
  for (QWidget* card : m_cards) {
    card->setGeometry(0, y, w, kCardHeight);
    y += kCardHeight + kCardGap;
  }
}

ProjectOverviewScreen::ProjectOverviewScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_serverTotals(scope.get(serverProjectTotalsProvider, {})),
      m_localTotals(scope.get(projectTotalsProvider, projectId)),
      m_serverBreakdown(scope.get(serverProjectExpenseBreakdownProvider, projectId)),
      m_localBreakdown(scope.get(projectExpenseBreakdownProvider, projectId)) {
  setObjectName(QStringLiteral("ProjectOverviewScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("overviewBody"));
  outer->addWidget(m_body);
  m_column = new QVBoxLayout(m_body);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);

  m_crumbs = new Crumbs({}, m_body);
  connect(m_crumbs, &Crumbs::navigateRequested, this,
          [this](const QString& location) { m_scope.read(appNavigatorProvider).go(location); });
  m_topBar = new PageTopBar({}, m_body);
  m_column->addWidget(m_crumbs);
  m_column->addWidget(m_topBar);
  // The stretch must remain the last item, because setCharts() finds it at count() - 1. Likewise
  // crumbs and top bar must stay at 0 and 1, because showTotals() inserts the stamps at 2.
  m_column->addStretch(1);

  // Crossing the breakpoint runs showBreakdown() again, which adds the charts on a wide window and
  // removes them on a narrow one.
  m_breakpoint = new BreakpointWatcher(this);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { showBreakdown(); });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { showProject(); });
  for (NotifierBase* totals :
       {static_cast<NotifierBase*>(m_serverTotals.get()), static_cast<NotifierBase*>(m_localTotals.get())})
    connect(totals, &NotifierBase::changed, this, [this] { showTotals(); });
  for (NotifierBase* breakdown :
       {static_cast<NotifierBase*>(m_serverBreakdown.get()), static_cast<NotifierBase*>(m_localBreakdown.get())})
    connect(breakdown, &NotifierBase::changed, this, [this] { showBreakdown(); });
  // The connections report later changes only, so what the providers already hold is shown once
  // here.
  showProject();
  showTotals();
  showBreakdown();
}

ProjectOverviewScreen::~ProjectOverviewScreen() = default;

void ProjectOverviewScreen::showProject() {
  const AsyncValue<std::optional<Project>>& state = m_project->state();
  // The outer optional tells whether a value has arrived, the inner one whether the project
  // exists. On an error, before the first value, or for a project that is not there, the whole
  // body is hidden, stamps and charts included.
  const bool shown = !state.hasError() && state.value() && state.value()->has_value();
  m_body->setVisible(shown);
  if (!shown) return;
  const Project& project = **state.value();
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")}, {project.name, {}}});
  // A new bar for each change of the project: the bar lays its title out
  // when it is sized, not when its title changes.
  auto* topBar = new PageTopBar(project.name);
  // The label belongs to the bar it is built for, so m_lock is replaced together with it. It is
  // made for an editable project as well and merely hidden, which keeps lockIcon() from being
  // null.
  m_lock = new QLabel(kLockGlyph);
  m_lock->setObjectName(QStringLiteral("projectLockIcon"));
  m_lock->setFont(iconFont(18));
  m_lock->setContentsMargins(6, 0, 0, 0);
  QPalette lockPalette = m_lock->palette();
  lockPalette.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  m_lock->setPalette(lockPalette);
  m_lock->setAccessibleName(QStringLiteral("للقراءة فقط"));
  m_lock->setVisible(!project.isEditable());
  topBar->setTitleBadge(m_lock);
  auto* badges = new QWidget;
  badges->setObjectName(QStringLiteral("projectBadges"));
  auto* row = new QHBoxLayout(badges);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(8);
  row->addWidget(new StatusBadge(project.type.label(), BadgeVariant::type));
  row->addWidget(StatusBadge::fromProjectStatus(project.status));
  row->addStretch(1);
  topBar->setSubtitle(badges);
  // replaceWidget() puts the new bar in the old one's place and returns the old layout item, which
  // the caller must delete. That frees the item and not the widget, so the old bar is discarded
  // separately, before m_topBar moves on to the new one.
  delete m_column->replaceWidget(m_topBar, topBar);
  discardWidget(m_topBar);
  m_topBar = topBar;
}

void ProjectOverviewScreen::showTotals() {
  const std::optional<ProjectTotals> totals =
      chooseProjectTotals(m_serverTotals->state(), m_localTotals->state(), m_projectId);
  // Equal totals are skipped if their stamps still exist or if there is nothing to show. m_stamps
  // is a QPointer and turns null when the row is destroyed, in which case the row is built again.
  if (totals == m_shownTotals && (m_stamps || !totals)) return;
  m_shownTotals = totals;
  if (m_stamps) discardWidget(m_stamps);
  if (!totals) return;
  // Gives the row a function that makes a new widget on each call. The amount is captured by copy,
  // since totals is gone once this method returns.
  auto dual = [](const DualAmount& amount) {
    return [amount] { return static_cast<QWidget*>(new CurrencyDual(amount.usd, amount.syp)); };
  };
  m_stamps = new StampRow({{QStringLiteral("مجموع المقبوض "), dual(totals->received), StampTone::positive},
                           {QStringLiteral("مجموع المدفوعات"), dual(totals->paid), StampTone::negative},
                           {QStringLiteral("الرصيد الحالي"), dual(totals->balance), balanceTone(totals->balance)}});
  m_stamps->setObjectName(QStringLiteral("overviewStamps"));
  m_column->insertWidget(2, m_stamps);
}

void ProjectOverviewScreen::setCharts(QWidget* charts) {
  if (m_charts) discardWidget(m_charts);
  m_charts = charts;
  // The charts fill the rest of the page; without them the stretch does.
  m_column->setStretch(m_column->count() - 1, charts ? 0 : 1);
  // Inserted just before the stretch. Counting from the end gives the right place with or without
  // stamps: with them the stretch is at 3, and the charts take 3 and push it to 4.
  if (charts != nullptr) m_column->insertWidget(m_column->count() - 1, charts, 1);
}

void ProjectOverviewScreen::showBreakdown() {
  // A narrow window is treated like a missing breakdown, so both remove the charts in the same
  // way.
  const std::optional<ExpenseBreakdown> breakdown =
      m_breakpoint->isWide() ? chooseExpenseBreakdown(m_serverBreakdown->state(), m_localBreakdown->state())
                             : std::nullopt;
  // An unchanged breakdown keeps its charts (and their growth) as they are.
  if (breakdown == m_shownBreakdown && (m_charts || !breakdown)) return;
  m_shownBreakdown = breakdown;
  if (!breakdown) {
    setCharts(nullptr);
    return;
  }
  // A breakdown that arrived without slices differs from none: it shows a hint in place of the
  // charts, while none leaves the section out.
  if (breakdown->usd.empty() && breakdown->syp.empty()) {
    auto* empty = new EmptyState(kDonutGlyph, QStringLiteral("لا توجد بيانات للتحليل"),
                                 QStringLiteral("ابدأ بتسجيل الدفعات لتظهر الرسوم البيانية هنا."));
    empty->setObjectName(QStringLiteral("noAnalysis"));
    setCharts(scrolling(empty));
    return;
  }
  setCharts(scrolling(new ExpenseChartList(*breakdown)));
}

}  // namespace korvane
