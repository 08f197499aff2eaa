// What the shell does besides navigation: the logout confirmation, the
// rejected sync messages as toasts, the scheduler kept alive, and the top bar
// actions that Alt+N finds.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include "core/network/api_error_handler.h"
#include "core/network/api_exception.h"

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_shortcut_registry.h"
#include "core/widgets/page_top_bar.h"
#include "features/sync/data/sync_providers.h"
#include "support/damaged_file.h"
#include "support/qtry.h"
#include "support/ui/shell_harness.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

// The bubbles belong to the service and not to a harness, so toasts of earlier tests may still be
// listed. Tests that count therefore take the number beforehand and compare with that. New
// messages come last.
QStringList errorToasts() {
  QStringList texts;
  for (ToastBubble* b : ToastService::bubbles()) {
    if (b->type() == ToastType::error) texts << b->message();
  }
  return texts;
}

// Gives nullptr both when nothing is open and when the top layer is not a ConfirmDialog.
ConfirmDialog* openDialog(QWidget* window) { return qobject_cast<ConfirmDialog*>(ModalLayer::topOf(window)); }

// Returns void because ASSERT_NE leaves the function without a value; a failure there ends this
// helper, not the calling test. Settling gives the dialog time to open.
void clickLogout(ShellHarness& h) {
  auto* button = h.shell()->findChild<SidebarLogoutButton*>();
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  h.settle();
}

TEST(ShellLogoutTest, CancelKeepsTheUserSignedIn) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/shortcuts"));
  clickLogout(h);
  ConfirmDialog* dialog = openDialog(h.window.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("هل أنت متأكد من تسجيل الخروج؟"));
  EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("تأكيد الإجراء"));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  h.settle();
  // The count shows that logout was not even tried, which the unchanged location alone would not
  // prove.
  EXPECT_EQ(h.auth().logoutCount(), 0);
  EXPECT_EQ(h.router->location(), QStringLiteral("/shortcuts"));
}

TEST(ShellLogoutTest, ConfirmEndsAtLoginWithTheLockRebuilt) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/overview"));
  // Only the address is kept, to be compared after the logout; the old notifier is not used
  // through it again.
  const AppLockNotifier* oldLock = &h.scope->read(appLockProvider);
  clickLogout(h);
  ConfirmDialog* dialog = openDialog(h.window.get());
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.auth().logoutCount(), 1);
  EXPECT_EQ(h.router->location(), QStringLiteral("/login"));
  EXPECT_EQ(h.page()->objectName(), QStringLiteral("LoginScreen"));
  // The lock was built anew: loading, then (no PIN any more) needs setup.
  EXPECT_NE(&h.scope->read(appLockProvider), oldLock);
  EXPECT_EQ(h.scope->read(appLockProvider).state(), AppLockState::needsSetup);
}

TEST(ShellLogoutTest, FailedLogoutStaysAndShowsAnErrorToast) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  // This inner text must not reach the user: the toast expected below is the general message
  // asking to try again.
  h.auth().failLogoutWith(QStringLiteral("secure store locked"));
  const int before = static_cast<int>(errorToasts().size());
  clickLogout(h);
  QTest::mouseClick(openDialog(h.window.get())->confirmButton(), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/"));
  const QStringList toasts = errorToasts();
  ASSERT_EQ(toasts.size(), before + 1);
  EXPECT_EQ(toasts.last(), QStringLiteral("تعذّر تسجيل الخروج، حاول مرة أخرى"));
}

TEST(ShellLogoutTest, FailedLogoutWithAServerErrorShowsItsMessage) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  const ApiException error(503, QStringLiteral("SERVER_ERROR"), std::nullopt, QStringLiteral("down"));
  // Passed as an exception pointer so that the error keeps its type. The handler can then format
  // it as a server error, unlike the plain text of the test above, and the expected toast is built
  // by the same formatter.
  h.auth().failLogoutWith(std::make_exception_ptr(error));
  clickLogout(h);
  QTest::mouseClick(openDialog(h.window.get())->confirmButton(), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/"));
  // last() must not be called on an empty list, so a missing toast ends the test here.
  ASSERT_FALSE(errorToasts().isEmpty());
  EXPECT_EQ(errorToasts().last(), ApiErrorHandler::formatError(error));
}

TEST(ShellLogoutTest, NarrowBottomBarExitAsksToo) {
  ShellHarness h({600, 800});
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  const auto tiles = h.shell()->bottomBar()->tiles();
  // Outside a project the bar has just two tiles, projects and exit, so index 1 is exit.
  ASSERT_EQ(tiles.size(), 2);
  QTest::mouseClick(tiles[1], Qt::LeftButton);
  h.settle();
  ASSERT_NE(openDialog(h.window.get()), nullptr);
  QTest::mouseClick(openDialog(h.window.get())->confirmButton(), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/login"));
}

TEST(ShellSyncTest, RejectedMessagesBecomeErrorToastsAfterTheFrame) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  auto& rejected = h.fakes.rejectedMessages(*h.scope);
  const qsizetype before = errorToasts().size();
  rejected.publish({QStringLiteral("رقم الفاتورة مكرر"), QStringLiteral("المشروع مقفل")});
  // publish() has returned but no events have run yet, so a toast here would mean it was made
  // directly inside the notification.
  EXPECT_EQ(errorToasts().size(), before) << "not while the shell is being built";
  h.settle();
  const QStringList toasts = errorToasts();
  ASSERT_EQ(toasts.size(), before + 2);
  // With 3 toasts before, the two messages have to stand at 3 and 4, in the order they were
  // published.
  EXPECT_EQ(toasts[before], QStringLiteral("رقم الفاتورة مكرر"));
  EXPECT_EQ(toasts[before + 1], QStringLiteral("المشروع مقفل"));
  // An empty publication adds no toast, not even a blank one.
  rejected.publish({});
  h.settle();
  EXPECT_EQ(errorToasts().size(), before + 2);
}

TEST(ShellSyncTest, NoToastsWithoutAShellAndSchedulerOutlivesIt) {
  ShellHarness h;
  h.signInUnlocked();
  // Signing in alone does not create the scheduler; opening a page inside the shell does.
  EXPECT_FALSE(h.scope->exists(syncSchedulerProvider));
  h.go(QStringLiteral("/"));
  ASSERT_TRUE(h.scope->exists(syncSchedulerProvider));
  auto& scheduler = h.fakes.scheduler(*h.scope);
  EXPECT_TRUE(scheduler.isRunning());

  // Locking removes the shell but must not end the synchronisation; signing out, further down, is
  // what stops the scheduler.
  h.lock().lock();
  h.settle();
  ASSERT_EQ(h.router->location(), QStringLiteral("/lock"));
  EXPECT_EQ(h.shell(), nullptr);
  EXPECT_TRUE(h.scope->exists(syncSchedulerProvider));
  const qsizetype before = errorToasts().size();
  // It is the shell that turns rejected messages into toasts, so on the lock page this one shows
  // nothing.
  h.fakes.rejectedMessages(*h.scope).publish({QStringLiteral("x")});
  h.settle();
  EXPECT_EQ(errorToasts().size(), before);

  h.auth().setStatus(AuthStatus::unauthenticated);
  h.settle();
  EXPECT_FALSE(scheduler.isRunning());
}

// The integrity check beside the first reads finds the file damaged: the
// user is told at once, without waiting for a save to be refused.
TEST(ShellDatabaseTest, ADamagedFileIsToldAtOnceAsAnErrorToast) {
  ShellHarness h;
  // Written before the first page opens, because the database has to find the damaged file when it
  // opens. The name must match the one the harness uses.
  test::writeDamagedOfficeFile(h.folder.filePath(QStringLiteral("korvane.sqlite")));
  h.signInUnlocked();
  const qsizetype before = errorToasts().size();
  h.go(QStringLiteral("/"));
  // The check runs beside the reads and may end after the page has settled, so the toast is waited
  // for.
  QTRY_VERIFY(errorToasts().size() == before + 1);
  const QString toast = errorToasts().at(before);
  EXPECT_TRUE(toast.contains(QStringLiteral("ملف قاعدة البيانات تالف"))) << toast.toStdString();
  EXPECT_FALSE(toast.contains(QStringLiteral("quick_check"))) << "SQLite's detail stays off the toast";
  // Told once, not again on every page.
  h.go(QStringLiteral("/shortcuts"));
  h.settle();
  EXPECT_EQ(errorToasts().size(), before + 1);
}

TEST(PageTopBarTest, PrimaryActionIsFoundByAltN) {
  ShellHarness h;
  int added = 0;
  int exported = 0;
  auto* bar = new PageTopBar(QStringLiteral("الدفعات"));
  // The export button comes first on purpose: Alt+N has to choose by variant and not by position,
  // so added becomes 1 while exported stays 0.
  bar->setActions({new AppButton(
                       QStringLiteral("تصدير PDF"), [&exported] { ++exported; }, AppButtonVariant::secondary),
                   new AppButton(QStringLiteral("إضافة دفعة"), [&added] { ++added; })});
  // The layout gives the bar its parent, the window, which owns it from then on and is where the
  // registry searches.
  h.window->layout()->addWidget(bar);
  h.settle();
  AppShortcutRegistry::pressPrimaryTopBarAction(h.window.get());
  EXPECT_EQ(added, 1);
  EXPECT_EQ(exported, 0);
  // The secondary action stays reachable by its text, which also shows that its zero above was not
  // due to a dead button.
  AppShortcutRegistry::pressFirstButtonContaining({QStringLiteral("تصدير PDF")}, h.window.get());
  EXPECT_EQ(exported, 1);
}

}  // namespace
