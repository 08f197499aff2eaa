#pragma once

// The first page of a project: crumbs, the name with its type and status
// (and a lock when the project is read-only), the three money figures as
// stamps and, on wide windows, one expense doughnut per currency. Figures
// follow the choice rule: the server's once it has answered, the local
// computation until then. The page keeps no state of its own.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/stamp_row.h"
#include "features/projects/data/project_server_figures.h"
#include "features/projects/presentation/project_providers.h"

class QScrollArea;
class QVBoxLayout;
class QLabel;

namespace korvane {

class BreakpointWatcher;
class Crumbs;
class DoughnutChart;
class PageTopBar;

// Balance tone: negative when either amount is below zero, else positive
// when either is above zero, else neutral.
StampTone balanceTone(const DualAmount& balance);

// The chart cards of one breakdown: side by side (dollars first, at the
// start of the right-to-left row) when wider than 900, else stacked.
class ExpenseChartList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCardHeight = 320;
  static constexpr int kCardGap = 20;
  static constexpr int kSideGap = 16;
  static constexpr int kTrailingSpace = 24;
  static constexpr int kSideBySideFrom = 901;

  explicit ExpenseChartList(const ExpenseBreakdown& breakdown, QWidget* parent = nullptr);

  QList<QWidget*> cards() const { return m_cards; }
  QList<DoughnutChart*> charts() const;
  bool sideBySide() const { return width() >= kSideBySideFrom && m_cards.size() > 1; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QList<QWidget*> m_cards;
};

class ProjectOverviewScreen : public QWidget {
  Q_OBJECT

 public:
  ProjectOverviewScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~ProjectOverviewScreen() override;

  QString projectId() const { return m_projectId; }
  PageTopBar* topBar() const { return m_topBar; }
  // None while the totals have no data.
  StampRow* stamps() const { return m_stamps; }
  // The lock icon, shown for a project that is not active.
  QLabel* lockIcon() const { return m_lock; }
  // The charts section (empty state or chart list); none on narrow windows.
  QWidget* charts() const { return m_charts; }

 private:
  void showProject();
  void showTotals();
  void showBreakdown();
  void setCharts(QWidget* charts);

  ProviderScope& m_scope;
  QString m_projectId;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<ServerProjectTotals> m_serverTotals;
  std::shared_ptr<ProjectTotalsValue> m_localTotals;
  std::shared_ptr<ServerProjectExpenseBreakdown> m_serverBreakdown;
  std::shared_ptr<ProjectExpenseBreakdownValue> m_localBreakdown;

  QVBoxLayout* m_column;
  QWidget* m_body;
  Crumbs* m_crumbs;
  PageTopBar* m_topBar;
  QLabel* m_lock = nullptr;
  QPointer<StampRow> m_stamps;
  QPointer<QWidget> m_charts;
  BreakpointWatcher* m_breakpoint;
  std::optional<ProjectTotals> m_shownTotals;
  std::optional<ExpenseBreakdown> m_shownBreakdown;
  bool m_chartsShown = false;
};

}  // namespace korvane
