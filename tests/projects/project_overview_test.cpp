// The project overview over a database file and the server stand-in: the
// header with its lock, the stamps and their tones, the charts by width, the
// switch from local to server figures, and rendered images wide and narrow.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

#include "core/widgets/doughnut_chart.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/stamp_row.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "features/projects/presentation/project_overview_screen.h"
#include "projects/project_server_fixture.h"
#include "support/ui/test_images.h"

namespace korvane::test {
namespace {

// Seeds local rows, opens the screen and reads back what it shows. The readers return an empty
// list while their widgets do not exist yet, so a test can poll them inside a wait instead of
// checking for null first.
class ProjectOverviewTest : public ProjectServerTest {
 protected:
  void seed(const QString& id, const QString& status = QStringLiteral("نشط")) { seedProject(id, false, status); }
  // A funder payment and a workshop payment, in the given currency label.
  void seedPayments(const QString& id, double received, double paid, const QString& currency) {
    const QDateTime t = QDateTime::currentDateTime();
    // The three rows are committed together, so a watcher never sees the received amount without
    // the paid one.
    await(scope.read(databaseProvider).transaction([=, this](Tx& tx) {
      // Ids combine the project and the currency label, so one project can be seeded once per
      // currency without a clash. A second call with the same pair would repeat the ids.
      const QString w = id + QStringLiteral("-w-") + currency;
      tx.insert(WorkshopsTableCompanion::insert({.id = w,
                                                 .projectId = id,
                                                 .name = QStringLiteral("نجار بيتون"),
                                                 .category = QStringLiteral("نجارة"),
                                                 .createdAt = t,
                                                 .updatedAt = t}));
      tx.insert(FunderPaymentsTableCompanion::insert({.id = id + QStringLiteral("-f-") + currency,
                                                      .projectId = id,
                                                      .amount = received,
                                                      .currency = currency,
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
      // Refers to the workshop by its id, so the workshop is inserted first.
      tx.insert(WorkshopPaymentsTableCompanion::insert({.id = id + QStringLiteral("-wp-") + currency,
                                                        .workshopId = w,
                                                        .projectId = id,
                                                        .amount = paid,
                                                        .currency = currency,
                                                        .date = t,
                                                        .createdAt = t,
                                                        .updatedAt = t}));
    }));
  }

  // The caller owns the screen. Held in a local variable, it is destroyed at the end of the test
  // body, before the fixture tears down the scope it was built on.
  std::unique_ptr<ProjectOverviewScreen> open(const QString& id, int width) {
    auto screen = std::make_unique<ProjectOverviewScreen>(scope, id);
    screen->setLayoutDirection(Qt::RightToLeft);
    screen->resize(width, 800);
    screen->show();
    return screen;
  }
  // The stamps' (usd, syp) pairs, in order.
  static std::vector<DualAmount> stampFigures(const ProjectOverviewScreen& screen) {
    std::vector<DualAmount> figures;
    if (!screen.stamps()) return figures;
    for (auto* dual : screen.stamps()->findChildren<CurrencyDual*>())
      figures.push_back({dual->usdLine()->value(), dual->sypLine()->value()});
    return figures;
  }
  // Ends the count-up of the figures and the growth of the rings, for the images.
  static void finishAnimations(QWidget* screen) {
    for (auto* line : screen->findChildren<CountUpText*>()) line->animation()->setCurrentTime(CountUpText::kDurationMs);
    for (auto* chart : screen->findChildren<DoughnutChart*>()) {
      // The ring starts growing after a delay. The timer is stopped first so that a pending start
      // cannot begin the growth again after the jump to the end.
      chart->delayTimer()->stop();
      chart->animation()->setCurrentTime(DoughnutChart::kDurationMs);
    }
  }
  static QStringList chartTitles(const ProjectOverviewScreen& screen) {
    QStringList titles;
    if (!screen.charts()) return titles;
    auto* list = screen.charts()->findChild<ExpenseChartList*>();
    // The charts area can exist without a list, as when it shows the empty state, and then there
    // are no titles.
    if (!list) return titles;
    for (auto* card : list->cards()) titles << card->accessibleName();
    return titles;
  }
};

// One negative side is enough for the negative tone, so 5 dollars and -1 pounds is negative.
// Without a negative side, one amount above zero makes it positive, and two zeros are normal.
TEST_F(ProjectOverviewTest, BalanceToneFollowsTheSigns) {
  struct Case {
    DualAmount balance;
    StampTone tone;
  };
  for (const Case& c : {Case{{-5, 1000}, StampTone::negative}, Case{{5, -1}, StampTone::negative},
                        Case{{0, 1000}, StampTone::positive}, Case{{0, 0}, StampTone::normal}}) {
    EXPECT_EQ(balanceTone(c.balance), c.tone) << c.balance.toString().toStdString();
  }
}

TEST_F(ProjectOverviewTest, TheLockShowsForAProjectThatIsNotActive) {
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("نشط"), false}, {QStringLiteral("متوقف"), true}, {QStringLiteral("منتهي"), true}};
  int n = 0;
  for (const auto& [status, locked] : cases) {
    // Earlier projects stay in the database during the loop, so each status gets its own id: p1,
    // p2, p3.
    const QString id = QStringLiteral("p%1").arg(++n);
    seed(id, status);
    auto screen = open(id, 1280);
    // Waits for the title, which shows that the project has arrived. Before that, a hidden lock
    // would say nothing about the status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->topBar()->title() == QStringLiteral("برج الياسمين"); }));
    settle();
    // Asks whether the icon is hidden within the screen, whatever the state of the window itself.
    EXPECT_EQ(screen->lockIcon()->isVisibleTo(screen.get()), locked) << status.toStdString();
  }
}

TEST_F(ProjectOverviewTest, AnIdWithoutAProjectShowsAnEmptyPage) {
  auto screen = open(QStringLiteral("nobody"), 1280);
  // Nothing is expected to appear, so there is no condition to wait for. The fixed pause gives the
  // lookup time to answer.
  QTest::qWait(200);
  EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("overviewBody"))->isVisible());
}

TEST_F(ProjectOverviewTest, LocalFiguresUntilTheServerListsTheProjectThenTheServers) {
  seed("p1");
  seedPayments("p1", 1000, 300, QStringLiteral("دولار"));
  auto screen = open("p1", 1280);
  // Waits for the amount and not just for three stamps, because the stamps can exist before their
  // figures do.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return stampFigures(*screen).size() == 3 && stampFigures(*screen)[0].usd == 1000; }));
  // The stamps read received, paid and balance: 1000 - 300 = 700 dollars, with pounds at zero
  // throughout.
  EXPECT_EQ(stampFigures(*screen), (std::vector<DualAmount>{{1000, 0}, {300, 0}, {700, 0}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chartTitles(*screen).isEmpty(); }));
  EXPECT_EQ(chartTitles(*screen), QStringList{QStringLiteral("توزيع المصاريف (دولار $)")});
  // While the server does not list the project, its breakdown is not even requested.
  EXPECT_EQ(breakdownRequests("p1"), 0u);
  finishAnimations(screen.get());
  shot(screen.get(), QStringLiteral("project_overview_local_wide"));

  // Pushed: the server has its own figures (another device added a payment).
  book->put("projects", "p1", QJsonObject{{"name", "برج الياسمين"}});
  // The server's records use currency codes where the local rows use Arabic labels. The amounts
  // differ from the local ones, so the stamps reveal which source they show.
  book->put("funder_payments", "f1", QJsonObject{{"project_id", "p1"}, {"amount", 1500}, {"currency", "USD"}});
  book->put("workshops", "w1", QJsonObject{{"project_id", "p1"}, {"name", "حداد"}});
  book->put("workshop_payments", "wp1",
            QJsonObject{{"project_id", "p1"}, {"workshop_id", "w1"}, {"amount", 2000000}, {"currency", "SYP"}});
  markPushed("p1");
  // The screen is not reopened: this signal alone makes it ask the server again.
  scope.read(serverFiguresRefreshProvider).fire();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stampFigures(*screen).empty() && stampFigures(*screen)[0].usd == 1500; }));
  // Currencies are never converted. The balance is 1500 - 0 dollars and 0 - 2000000 pounds, so the
  // pound side goes below zero.
  EXPECT_EQ(stampFigures(*screen), (std::vector<DualAmount>{{1500, 0}, {0, 2000000}, {1500, -2000000}}));
  // The server has no dollar expenses, so the dollar chart must go and not stay beside the pound
  // one. It is waited for separately, as the charts may follow later than the stamps.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return chartTitles(*screen) == QStringList{QStringLiteral("توزيع المصاريف (سوري ل.س)")}; }));
  EXPECT_EQ(screen->stamps()->cells().size(), 3);
}

TEST_F(ProjectOverviewTest, ChartsStandSideBySideOnlyWhenTheListIsWiderThan900) {
  seed("p1", QStringLiteral("متوقف"));
  seedPayments("p1", 5000, 1200, QStringLiteral("دولار"));
  // Expenses in a second currency bring a second chart.
  seedPayments("p1", 9000000, 2500000, QStringLiteral("سوري"));
  auto screen = open("p1", 1280);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chartTitles(*screen).size() == 2; }));
  EXPECT_EQ(chartTitles(*screen),
            (QStringList{QStringLiteral("توزيع المصاريف (دولار $)"), QStringLiteral("توزيع المصاريف (سوري ل.س)")}));
  auto* list = screen->charts()->findChild<ExpenseChartList*>();
  // Geometry is only meaningful once the layout has run, here and again after the resize.
  settle();
  ASSERT_GT(list->width(), 900);
  EXPECT_TRUE(list->sideBySide());
  const QRect usd = list->cards()[0]->geometry();
  const QRect syp = list->cards()[1]->geometry();
  EXPECT_EQ(usd.top(), syp.top());
  EXPECT_GT(usd.left(), syp.left());  // the dollar card first, on the right
  EXPECT_EQ(usd.width(), syp.width());
  // QRect::right() is the last pixel inside, one less than left plus width. With a card over 0 to
  // 99 and the next starting at 116, the gap is 116 - 99 - 1 = 16.
  EXPECT_EQ(usd.left() - syp.right() - 1, ExpenseChartList::kSideGap);
  EXPECT_EQ(usd.height(), ExpenseChartList::kCardHeight);
  finishAnimations(screen.get());
  shot(screen.get(), QStringLiteral("project_overview_wide"));

  // The list lies inside the window, so a window of 880 cannot give it more than 900.
  screen->resize(880, 800);
  settle();
  EXPECT_LE(list->width(), 900);
  EXPECT_FALSE(list->sideBySide());
  // Positions are relative to the list, so the second card starts one card height and one gap
  // down.
  EXPECT_EQ(list->cards()[1]->geometry().top(), ExpenseChartList::kCardHeight + ExpenseChartList::kCardGap);
  finishAnimations(screen.get());
  shot(screen.get(), QStringLiteral("project_overview_stacked"));
}

TEST_F(ProjectOverviewTest, NarrowWindowsShowTheStampsOnlyButStillWatchTheBreakdown) {
  seed("p1");
  seedPayments("p1", 5000, 1200, QStringLiteral("دولار"));
  auto screen = open("p1", 600);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stampFigures(*screen).size() == 3; }));
  // A short extra wait, so that charts built late would still be caught by the next check.
  QTest::qWait(100);
  EXPECT_EQ(screen->charts(), nullptr);
  // A family member exists only while something watches it. Both breakdowns are therefore kept
  // alive although no chart shows them.
  EXPECT_TRUE(scope.familyMemberExists(projectExpenseBreakdownProvider, QStringLiteral("p1")));
  EXPECT_TRUE(scope.familyMemberExists(serverProjectExpenseBreakdownProvider, QStringLiteral("p1")));
  finishAnimations(screen.get());
  shot(screen.get(), QStringLiteral("project_overview_narrow"));

  // Widening the window brings the charts.
  screen->resize(1280, 800);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chartTitles(*screen).size() == 1; }));
}

TEST_F(ProjectOverviewTest, NoPaymentsShowTheEmptyAnalysis) {
  seed("p1");
  auto screen = open("p1", 1280);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->charts() && screen->charts()->findChild<EmptyState*>(); }));
  // The stamps stay in place with zeros; only the charts give way to the empty state.
  EXPECT_EQ(stampFigures(*screen), (std::vector<DualAmount>{{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(screen->charts()->findChild<EmptyState*>()->objectName(), QStringLiteral("noAnalysis"));
  finishAnimations(screen.get());
  shot(screen.get(), QStringLiteral("project_overview_empty"));
}

TEST_F(ProjectOverviewTest, DashboardCardsSwitchToTheServersFiguresOnceListed) {
  seed("p1");
  seedPayments("p1", 1000, 300, QStringLiteral("دولار"));
  auto dashboard = std::make_unique<DashboardScreen>(scope);
  dashboard->resize(1280, 800);
  dashboard->show();
  // Looks the card up by name on each call and keeps no pointer, so it works before the card
  // exists and after it has been replaced.
  auto cardFigures = [&] {
    std::vector<DualAmount> figures;
    if (auto* card = dashboard->findChild<QWidget*>(QStringLiteral("projectCard:p1")))
      for (auto* dual : card->findChildren<CurrencyDual*>())
        figures.push_back({dual->usdLine()->value(), dual->sypLine()->value()});
    return figures;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cardFigures().empty() && cardFigures()[0].usd == 1000; }));
  EXPECT_EQ(cardFigures(), (std::vector<DualAmount>{{1000, 0}, {300, 0}, {700, 0}}));

  book->put("projects", "p1", QJsonObject{{"name", "برج الياسمين"}});
  book->put("funder_payments", "f1", QJsonObject{{"project_id", "p1"}, {"amount", 4000}, {"currency", "USD"}});
  markPushed("p1");
  scope.read(serverFiguresRefreshProvider).fire();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cardFigures().empty() && cardFigures()[0].usd == 4000; }));
  // The server has no workshop payment, so paid is 0 and the balance 4000. The local 300 must not
  // be mixed in.
  EXPECT_EQ(cardFigures(), (std::vector<DualAmount>{{4000, 0}, {0, 0}, {4000, 0}}));

  // A failed refresh keeps the server's figures.
  server.script("GET", "/projects",
                standin::ScriptedAnswer{standin::StandinResponse::error(503, "DOWN", "down"), {}, 1});
  // The refresh now meets a 503. Figures that are kept produce no change to wait for, so a fixed
  // pause follows.
  scope.read(serverFiguresRefreshProvider).fire();
  QTest::qWait(200);
  // Falling back to the local figures would show 1000 here.
  EXPECT_EQ(cardFigures()[0].usd, 4000);
}

}  // namespace
}  // namespace korvane::test
