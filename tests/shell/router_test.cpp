// Every location leads to its page inside the right frames, with the right
// section marked; the guard follows the sign-in and lock states.

#include <gtest/gtest.h>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "composition/party_shell_routes.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_tabs_bar.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/modal_layer.h"
#include "features/splash/splash_screen.h"
#include "features/suppliers/presentation/supplier_shell.h"
#include "features/workshops/presentation/workshop_shell.h"
#include "shared_providers/database_providers.h"
#include "support/qtry.h"
#include "support/ui/shell_harness.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

// One row of the route table that RouteTableTest runs in both window widths. A nullptr partyFrame
// means the page sits in neither party frame, and a nullptr mark means the list of active labels
// has to be empty, not that the check is skipped. The marks are two fields because the sidebar and
// the bottom bar differ in wording and in items: "/" is "كل المشاريع" in one and "المشاريع" in the
// other, and "/shortcuts" is marked only in the sidebar. For rows with inAppShell false the marks
// are not looked at.
struct RouteCase {
  const char* location;
  const char* page;
  bool inAppShell;
  const char* partyFrame;     // "WorkshopShell", "SupplierShell" or nullptr
  const char* sidebarMarked;  // the highlighted sidebar link (wide), or nullptr
  const char* bottomMarked;   // the active bottom item (narrow), or nullptr
};

// Returns every marked link instead of the first, so two links marked at once fail the comparison
// just as none would. findChildren also finds hidden widgets, and isVisible() is false when a
// parent is hidden, so a link the user can't see does not count.
QStringList activeSidebarLabels(AppShell* shell) {
  QStringList labels;
  for (auto* b : shell->findChildren<SidebarNavButton*>()) {
    if (b->item().active && b->isVisible()) labels << b->item().label;
  }
  return labels;
}

// A shell without a bottom bar gives an empty list, the same answer as a bar with no active tile.
QStringList activeBottomLabels(AppShell* shell) {
  QStringList labels;
  if (shell->bottomBar() == nullptr) return labels;
  for (auto* t : shell->bottomBar()->tiles()) {
    if (t->item().active) labels << t->item().label;
  }
  return labels;
}

// Adds nothing to the gtest base: each RouteCase becomes a test of its own, so one wrong route
// does not hide the result of the others.
class RouteTableTest : public ::testing::TestWithParam<RouteCase> {};

// The project id is fixed to P because the locations in these tests name that project. The
// timestamp is a constant, so the record is the same on each run.
Workshop workshopRecord(const QString& id, const QString& name) {
  const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
  return Workshop{.id = id, .projectId = QStringLiteral("P"), .name = name, .createdAt = t, .updatedAt = t};
}

Supplier supplierRecord(const QString& id, const QString& name) {
  const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
  return Supplier{.id = id, .projectId = QStringLiteral("P"), .name = name, .createdAt = t, .updatedAt = t};
}

void putRecords(ShellHarness& h) {
  h.seedProject(QStringLiteral("P"), QStringLiteral("برج الياسمين"));
  h.seedWorkshop(workshopRecord(QStringLiteral("W"), QStringLiteral("ورشة الحدادة")));
  test::ShellFakes::putSupplier(*h.scope, supplierRecord(QStringLiteral("S"), QStringLiteral("مؤسسة الإسمنت")));
}

TEST_P(RouteTableTest, LeadsToItsPageInTheRightFrames) {
  const RouteCase& c = GetParam();
  // Both widths run for each row, each with a harness of its own, so the second run can't pass on
  // a page or mark left by the first.
  for (const bool narrow : {false, true}) {
    ShellHarness h(narrow ? QSize(600, 800) : QSize(1280, 720));
    putRecords(h);
    h.signInUnlocked();
    h.go(QString::fromUtf8(c.location));
    // Checked first and fatally: if the guard had redirected, the page and frame checks below
    // would be judging some other location. The null check on the page protects the calls that
    // follow it.
    ASSERT_EQ(h.router->location().toStdString(), c.location);
    ASSERT_NE(h.page(), nullptr);
    EXPECT_EQ(h.page()->objectName().toStdString(), c.page);
    EXPECT_TRUE(h.page()->isVisible()) << c.location;

    // A missing shell is the expected result for the splash and error rows, so it is compared with
    // the row before anything is read from it.
    AppShell* shell = h.shell();
    EXPECT_EQ(shell != nullptr, c.inAppShell);
    if (shell != nullptr) {
      EXPECT_TRUE(shell->isAncestorOf(h.page()));
      auto* workshop = shell->findChild<WorkshopShell*>();
      auto* supplier = shell->findChild<SupplierShell*>();
      const QString frame = QString::fromUtf8(c.partyFrame ? c.partyFrame : "");
      // Both frames are checked on each row, so a page inside the wrong frame fails too. For
      // /project/P/supplier/S/invoices the workshop side must be false and the supplier side true.
      // The frame has to be an ancestor of the page; merely existing somewhere in the shell is not
      // enough.
      EXPECT_EQ(workshop != nullptr && workshop->isAncestorOf(h.page()), frame == QLatin1String("WorkshopShell"))
          << c.location;
      EXPECT_EQ(supplier != nullptr && supplier->isAncestorOf(h.page()), frame == QLatin1String("SupplierShell"))
          << c.location;
      if (narrow) {
        // Only the navigation that belongs to the current width is checked: the bottom bar when
        // narrow, the sidebar when wide.
        EXPECT_EQ(activeBottomLabels(shell),
                  c.bottomMarked ? QStringList{QString::fromUtf8(c.bottomMarked)} : QStringList{});
      } else {
        EXPECT_EQ(activeSidebarLabels(shell),
                  c.sidebarMarked ? QStringList{QString::fromUtf8(c.sidebarMarked)} : QStringList{});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllRoutes, RouteTableTest,
    ::testing::Values(
        RouteCase{"/splash", "SplashScreen", false, nullptr, nullptr, nullptr},
        RouteCase{"/", "DashboardScreen", true, nullptr, "كل المشاريع", "المشاريع"},
        RouteCase{"/shortcuts", "ShortcutsScreen", true, nullptr, "دليل الاختصارات", nullptr},
        RouteCase{"/project/P/overview", "ProjectOverviewScreen", true, nullptr, "نظرة عامة", nullptr},
        RouteCase{"/project/P/conversions", "ConversionsScreen", true, nullptr, "سجل التصريف", nullptr},
        RouteCase{"/project/P/statements", "StatementsListScreen", true, nullptr, "كشف حساب الممول", nullptr},
        RouteCase{"/project/P/statements/T", "StatementDetailScreen", true, nullptr, "كشف حساب الممول", nullptr},
        RouteCase{"/project/P/funder-payments", "FunderPaymentsScreen", true, nullptr, "سجل المقبوضات",
                  "سجل المقبوضات"},
        RouteCase{"/project/P/all-payments", "AllPaymentsScreen", true, nullptr, "سجل المدفوعات", "سجل المدفوعات"},
        RouteCase{"/project/P/workshops", "WorkshopsListScreen", true, nullptr, "الورشات", "الورشات"},
        RouteCase{"/project/P/workshop/W/contract", "WorkshopContractScreen", true, "WorkshopShell", "الورشات",
                  "الورشات"},
        RouteCase{"/project/P/workshop/W/settlement", "WorkshopSettlementScreen", true, "WorkshopShell", "الورشات",
                  "الورشات"},
        RouteCase{"/project/P/workshop/W/payments", "WorkshopPaymentsScreen", true, "WorkshopShell", "الورشات",
                  "الورشات"},
        RouteCase{"/project/P/suppliers", "SuppliersListScreen", true, nullptr, "التوريدات", "التوريدات"},
        RouteCase{"/project/P/supplier/S/invoices", "SupplierInvoicesScreen", true, "SupplierShell", "التوريدات",
                  "التوريدات"},
        RouteCase{"/project/P/supplier/S/payments", "SupplierPaymentsScreen", true, "SupplierShell", "التوريدات",
                  "التوريدات"},
        RouteCase{"/project/P/supplier/S/invoices/invoice/I", "SupplierInvoiceDetailScreen", true, nullptr, "التوريدات",
                  "التوريدات"},
        RouteCase{"/project/P", "RouteErrorPage", false, nullptr, nullptr, nullptr},
        RouteCase{"/project/P/workshop/W", "RouteErrorPage", false, nullptr, nullptr, nullptr},
        RouteCase{"/project/P/supplier/S", "RouteErrorPage", false, nullptr, nullptr, nullptr}));

TEST(RouterTest, WholeWindowPagesFollowTheGuard) {
  ShellHarness h;
  // Signed in first, because a signed-out user is sent to /login and the lock states would not
  // come into play.
  h.auth().setStatus(AuthStatus::authenticated);
  h.settle();
  // target and lands differ in each step, so a step passes only if the guard redirected. With
  // needsSetup, asking for /lock ends at /setup-lock; once unlocked, asking for /lock ends at
  // home.
  struct Step {
    AppLockState lock;
    const char* target;
    const char* lands;
    const char* page;
  };
  const Step steps[] = {{AppLockState::needsSetup, "/lock", "/setup-lock", "SetupLockScreen"},
                        {AppLockState::locked, "/setup-lock", "/lock", "LockScreen"},
                        {AppLockState::unlocked, "/lock", "/", "DashboardScreen"}};
  for (const Step& s : steps) {
    // The lock state is set before the navigation, since the guard judges the target by the state
    // it finds at that moment.
    h.lock().force(s.lock);
    h.go(QString::fromUtf8(s.target));
    EXPECT_EQ(h.router->location().toStdString(), s.lands);
    EXPECT_EQ(h.page()->objectName().toStdString(), s.page);
  }
}

TEST(RouterTest, SignedOutUserSentToShortcutsLandsOnLogin) {
  ShellHarness h;
  h.auth().setStatus(AuthStatus::unauthenticated);
  h.go(QStringLiteral("/shortcuts"));
  EXPECT_EQ(h.router->location(), QStringLiteral("/login"));
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("LoginScreen"));
  // The login page fills the window by itself, so no sidebar or bottom bar is offered to a
  // signed-out user.
  EXPECT_EQ(h.shell(), nullptr);
}

TEST(RouterTest, GuardRunsAgainWhenSignInOrLockChanges) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/overview"));
  ASSERT_EQ(h.router->location(), QStringLiteral("/project/P/overview"));

  // Locking (60 s in the background) moves any page to /lock; unlocking leads home.
  h.lock().lock();
  // No go() follows the change of state: the router has to move by itself. Its guard refresh is
  // queued in the event loop, so the location is right only after settling.
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/lock"));
  h.lock().unlock();
  h.settle();
  // Unlocking does not bring back /project/P/overview, the page that was open when the lock came.
  EXPECT_EQ(h.router->location(), QStringLiteral("/"));

  // A reload of the sign-in state shows the splash; signing out from there stays
  // on the splash (it decides itself), signing out from a page goes to /login.
  h.auth().setLoading();
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/splash"));
  h.auth().setStatus(AuthStatus::authenticated);
  // Leaves the splash explicitly, so that the sign-out below starts from a page and has to end at
  // /login.
  h.go(QStringLiteral("/"));
  h.auth().setStatus(AuthStatus::unauthenticated);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/login"));
}

TEST(RouterTest, SignInFromLoginGoesThroughHomeToTheLockPages) {
  ShellHarness h;
  h.auth().setStatus(AuthStatus::unauthenticated);
  h.go(QStringLiteral("/login"));
  ASSERT_EQ(h.router->location(), QStringLiteral("/login"));
  // The lock was read on the first guarded navigation and is known by now.
  h.auth().setStatus(AuthStatus::authenticated);
  // Only the sign-in state changed, so the move away from /login comes from the guard alone. No
  // PIN is stored, which makes the lock page /setup-lock and not /lock.
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/setup-lock"));
}

TEST(RouterTest, ShellAndPartyFrameStayWhilePagesAreSwapped) {
  ShellHarness h;
  putRecords(h);
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/workshop/W/contract"));
  // A QPointer turns null when its object is deleted, so the checks below can tell a kept widget
  // from a deleted one. A plain pointer would dangle and prove nothing.
  QPointer<AppShell> shell = h.shell();
  QPointer<WorkshopShell> frame = shell->findChild<WorkshopShell*>();
  QPointer<QWidget> contract = h.page();
  ASSERT_TRUE(frame);

  h.go(QStringLiteral("/project/P/workshop/W/payments"));
  // The same addresses before and after mean that shell and frame were reused and not rebuilt with
  // equal content.
  EXPECT_EQ(h.shell(), shell.data());
  EXPECT_EQ(shell->findChild<WorkshopShell*>(), frame.data());
  EXPECT_TRUE(contract.isNull()) << "the page that was left is deleted";
  EXPECT_EQ(frame->page(), h.page());
  const auto tabs = frame->tabsBar()->tabs()->buttons();
  // The tabs stand in the order contract, settlement, payments, so index 2 is the page just opened
  // and index 0 the one that was left.
  ASSERT_EQ(tabs.size(), 3);
  EXPECT_FALSE(tabs[0]->tab().active);
  EXPECT_TRUE(tabs[2]->tab().active);

  // Another workshop page frame is built anew; leaving the shell deletes it.
  h.go(QStringLiteral("/project/P/workshops"));
  EXPECT_TRUE(frame.isNull());
  EXPECT_EQ(h.shell(), shell.data());
  // Signing out leads to /login, which has no shell, so this is the step that ends the shell's
  // life; moving between pages inside it did not.
  h.auth().setStatus(AuthStatus::unauthenticated);
  h.settle();
  EXPECT_TRUE(shell.isNull());
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("LoginScreen"));
}

TEST(RouterTest, TabsNavigateInsideTheFrame) {
  ShellHarness h;
  putRecords(h);
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/supplier/S/invoices"));
  auto* frame = h.shell()->findChild<SupplierShell*>();
  ASSERT_NE(frame, nullptr);
  const auto tabs = frame->tabsBar()->tabs()->buttons();
  ASSERT_EQ(tabs.size(), 2);
  EXPECT_EQ(tabs[0]->tab().label, QStringLiteral("الفواتير"));
  // A real click on the second tab, payments. The new location must keep project P and supplier S
  // and change only the last segment.
  QTest::mouseClick(tabs[1], Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/project/P/supplier/S/payments"));
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("SupplierPaymentsScreen"));
}

// The tab key is the last segment of the location, also when the location
// ends with a "/" that matching ignores.
TEST(RouterTest, ActiveTabFollowsTheLastSegment) {
  const struct {
    const char* location;
    const char* activeTab;
  } cases[] = {
      {"/project/P/workshop/W/contract", "العقد"},
      {"/project/P/workshop/W/settlement", "تسكير الحساب"},
      {"/project/P/workshop/W/payments/", "الدفعات"},
      {"/project/P/workshop/W/contract/", "العقد"},
  };
  for (const auto& c : cases) {
    // A fresh harness for each location makes the frame take its active tab from the first
    // navigation, not from an earlier tab change.
    ShellHarness h;
    putRecords(h);
    h.signInUnlocked();
    h.go(QString::fromUtf8(c.location));
    auto* frame = h.shell()->findChild<WorkshopShell*>();
    ASSERT_NE(frame, nullptr) << c.location;
    // All active labels are collected, so no active tab fails as well as two do. For
    // /project/P/workshop/W/payments/ the key has to be "payments", not the nothing after the
    // final slash.
    QStringList active;
    for (auto* t : frame->tabsBar()->tabs()->buttons()) {
      if (t->tab().active) active << t->tab().label;
    }
    EXPECT_EQ(active, QStringList{QString::fromUtf8(c.activeTab)}) << c.location;
  }
}

// No records are seeded at first, so NOPE is a well-formed location whose workshop does not exist.
// The shell and its sidebar still show, which leaves the user a way out. The page object exists
// too, but it is hidden and the frame is not built.
TEST(RouterTest, MissingPartyRecordShowsNothingInsideTheShell) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/workshop/NOPE/contract"));
  ASSERT_NE(h.shell(), nullptr);
  EXPECT_TRUE(h.shell()->sidebar()->isVisible());
  EXPECT_EQ(h.shell()->findChild<WorkshopShell*>(), nullptr);
  EXPECT_FALSE(h.page()->isVisible());

  // When the record appears, the frame and the page show.
  h.seedWorkshop(workshopRecord(QStringLiteral("NOPE"), QStringLiteral("ورشة")));
  // No second go() is made: the view follows the record and builds the frame when it arrives.
  ASSERT_NE(h.shell()->findChild<WorkshopShell*>(), nullptr);
  EXPECT_TRUE(h.page()->isVisible());
}

TEST(RouterTest, UnknownLocationShowsErrorPageWithWayHome) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P"));
  ASSERT_EQ(h.page()->objectName(), QStringLiteral("RouteErrorPage"));
  EXPECT_EQ(h.shell(), nullptr);
  auto* text = h.page()->findChild<QLabel*>(QStringLiteral("routeErrorText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().contains(QStringLiteral("/project/P")));
  // There is no shell around the error page, so this button is the navigation the page itself has
  // to offer.
  QTest::mouseClick(h.page()->findChild<QPushButton*>(QStringLiteral("goHomeButton")), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/"));
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("DashboardScreen"));
}

// The splash decides once where to go. When the guard sends that navigation
// back to the splash because the lock state is still being read, the router
// takes it up again once the state is known instead of staying on the splash.
TEST(RouterTest, SplashDecisionHeldBackByALoadingLockGoesOnWhenTheLockIsKnown) {
  ShellHarness h;
  // Starts without signInUnlocked(), which would force a lock state and so take away the loading
  // phase this test needs.
  h.router->start();
  h.settle();
  auto* splash = qobject_cast<SplashScreen*>(h.page());
  ASSERT_NE(splash, nullptr);
  h.auth().setStatus(AuthStatus::authenticated);
  // Nothing has read the lock so far. The guard's check of the splash's navigation is therefore
  // the first to read it and finds it still loading.
  ASSERT_FALSE(h.scope->exists(appLockProvider));
  // Called directly, so the test does not wait for the animation. Nothing may settle between this
  // call and the next check, or the lock's answer would arrive and the held-back state would never
  // be seen.
  splash->navigateWhenSignInKnown();                           // the end of the timeline
  EXPECT_EQ(h.router->location(), QStringLiteral("/splash"));  // the lock is loading
  h.settle();                                                  // the stored-PIN answer: none
  EXPECT_EQ(h.router->location(), QStringLiteral("/setup-lock"));
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("SetupLockScreen"));
}

TEST(RouterTest, StartsAtSplashWithoutTouchingServices) {
  ShellHarness h;
  h.router->start();
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/splash"));
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("SplashScreen"));
  // exists() asks without creating, while read() builds the provider. Reading the sign-in or lock
  // state earlier in this test would make these checks fail.
  EXPECT_FALSE(h.scope->exists(authProvider));
  EXPECT_FALSE(h.scope->exists(appLockProvider));
}

}  // namespace

TEST(RouterTest, LockingClosesFormsOpenOverTheShell) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  ASSERT_NE(h.shell(), nullptr);
  auto closed =
      AppModal::show<bool>(h.page(), QStringLiteral("نموذج"), [](QWidget* parent) { return new QWidget(parent); });
  h.settle();
  // Makes sure the form is really open; otherwise its absence after locking would prove nothing.
  ASSERT_NE(ModalLayer::topOf(h.window.get()), nullptr);

  h.lock().force(AppLockState::locked);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/lock"));
  EXPECT_EQ(ModalLayer::topOf(h.window.get()), nullptr) << "no form stays above the lock page";
  h.settle();
  ASSERT_TRUE(closed.isFinished());
  // The future finishes with an empty optional, which is neither true nor false: code waiting for
  // the form learns that it closed without an answer and is not left waiting.
  EXPECT_FALSE(closed.result().has_value());
}

namespace {

// Every navigation item of the shell and the party frames is a button: it
// takes the keyboard focus, answers Enter and Space, and is named for
// assistive tools.
TEST(ShellButtonsTest, NavigationItemsAreKeyboardButtonsWithNames) {
  // The wide size matters: the steps below look for sidebar links, and findButton accepts visible
  // buttons only.
  ShellHarness h({1280, 720});
  putRecords(h);
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/workshop/W/contract"));
  ASSERT_NE(h.shell(), nullptr);

  struct Step {
    QString accessibleName;
    Qt::Key key;
    QString expectedLocation;
  };
  // Searches the shell anew on each call, because a navigation may replace the buttons found
  // before it.
  auto findButton = [&h](const QString& name) -> QAbstractButton* {
    for (auto* b : h.shell()->findChildren<QAbstractButton*>()) {
      if (b->accessibleName() == name && b->isVisible()) return b;
    }
    return nullptr;
  };
  // The order matters. The project's name is also a crumb of the workshop frame, where it leads to
  // the workshops list; going to the conversions first leaves that frame, so the search then finds
  // the sidebar's entry, which leads to the overview. Return is the main key and Enter the one on
  // the keypad, so both are tried.
  const Step steps[] = {
      {QStringLiteral("سجل التصريف"), Qt::Key_Return, QStringLiteral("/project/P/conversions")},
      {QStringLiteral("برج الياسمين"), Qt::Key_Space, QStringLiteral("/project/P/overview")},
      {QStringLiteral("دليل الاختصارات"), Qt::Key_Enter, QStringLiteral("/shortcuts")},
      {QStringLiteral("كل المشاريع"), Qt::Key_Space, QStringLiteral("/")},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.accessibleName.toStdString());
    QAbstractButton* button = findButton(s.accessibleName);
    ASSERT_NE(button, nullptr);
    // focusPolicy is a set of flags, so the Tab bit is tested by itself; a button that also takes
    // focus by click passes.
    EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, s.key);
    h.settle();
    EXPECT_EQ(h.router->location(), s.expectedLocation);
  }

  // The crumbs of a party frame: links are buttons, the current page is not.
  h.go(QStringLiteral("/project/P/workshop/W/payments"));
  auto* frame = h.shell()->findChild<WorkshopShell*>();
  ASSERT_NE(frame, nullptr);
  const QList<CrumbLink*> links = frame->crumbs()->links();
  ASSERT_EQ(links.size(), 4);
  // Home, then the project's name and the list, both leading to the list.
  QStringList targets;
  // Name and target are joined in one string, so a single comparison covers order, names and
  // targets. The last crumb has no location and therefore ends in a bare ">".
  for (CrumbLink* link : links) targets << link->accessibleName() + u'>' + link->location();
  EXPECT_EQ(targets, (QStringList{"الرئيسية>/", u"برج الياسمين>/project/P/workshops"_qs, "الورشات>/project/P/workshops",
                                  "ورشة الحدادة>"}));
  EXPECT_FALSE(links.last()->hasAction());
  EXPECT_EQ(links.last()->focusPolicy(), Qt::NoFocus);
  CrumbLink* list = links[2];
  EXPECT_EQ(list->accessibleName(), QStringLiteral("الورشات"));
  list->setFocus(Qt::TabFocusReason);
  QTest::keyClick(list, Qt::Key_Return);
  // Polls until the location changes, because the key press need not have navigated by the time
  // keyClick returns.
  QTRY_COMPARE(h.router->location(), QStringLiteral("/project/P/workshops"));

  // The narrow bottom bar: tiles are named buttons too.
  h.resize({600, 800});
  // Opens a project page before the search, since the tiles depend on the location: home has no
  // suppliers section to offer. The tile is found by its name and not by its position.
  h.go(QStringLiteral("/project/P/overview"));
  QAbstractButton* suppliers = nullptr;
  for (auto* tile : h.shell()->bottomBar()->tiles()) {
    if (tile->accessibleName() == QStringLiteral("التوريدات")) suppliers = tile;
  }
  ASSERT_NE(suppliers, nullptr);
  suppliers->setFocus(Qt::TabFocusReason);
  QTest::keyClick(suppliers, Qt::Key_Space);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/project/P/suppliers"));
}

}  // namespace

namespace {

// Pages that open the database in a test get a file in the harness's
// temporary folder, never the user's Documents folder.
TEST(ShellHarnessTest, DatabaseLivesInATemporaryFolder) {
  ShellHarness h;
  // Reading the provider is what sets up the database, so the path checked is the one pages would
  // get, down to the file name.
  AppDatabase& db = h.scope->read(databaseProvider);
  EXPECT_EQ(db.filePath(), h.folder.filePath(QStringLiteral("korvane.sqlite")));
  EXPECT_FALSE(db.filePath().startsWith(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

}  // namespace
