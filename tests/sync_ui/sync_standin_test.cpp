// The scheduler, the sync state and the problems sheet over the real sync
// engine, API client and database, against the server stand-in on a free
// port: cycles at sign-in and every 45 seconds and none after sign-out, and a
// refused change that the sheet sends again and then gives up.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTest>

#include "core/network/network_providers.h"
#include "core/services/confirm_dialog_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "features/sync/presentation/sync_problems_sheet.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"
#include "shared_providers/sync_engine_providers.h"
#include "support/server_records.h"
#include "sync_ui_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Only sign-in, the platform channels and the periodic timers are faked. Time for the scheduler
// moves by hand, but requests and database work take real time, so results have to be waited for.
struct StandinSync : ::testing::Test {
  standin::StandinServer server;
  QTemporaryDir folder;
  FakeChannels channels;
  ManualTimers timers;
  std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>();
  InMemoryAuthNotifier* auth = nullptr;

  StandinSync() {
    server.addUser({"u-1", "rana", "kalimat-sirr", "رنا", "admin"});
    server.start();
    // The overrides come before the first read, because a provider that has already been built
    // would have used the ordinary value.
    scope->overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.sqlite")));
    scope->overrideWithValue(channelRegistryProvider, &channels.registry);
    scope->overrideWithValue(appSupportFolderProvider, folder.path());
    scope->overrideWithValue(apiConfigProvider, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
    scope->overrideWithValue(periodicTimerFactoryProvider, timers.factory());
    scope->overrideProvider(authProvider, [this](ProviderRef&) -> std::unique_ptr<AuthNotifier> {
      auto notifier = std::make_unique<InMemoryAuthNotifier>();
      // The scope owns the notifier; this pointer is borrowed so that tests can change the status,
      // and it is valid until the scope is reset.
      auth = notifier.get();
      return notifier;
    });
    // Runs the factory above, without which auth would still be null when signIn() uses it.
    scope->read(authProvider);
    settle();
  }
  ~StandinSync() override {
    settle();
    // The scope goes while the server, channels and timers still exist, since its providers refer
    // to them. The server is stopped last.
    scope.reset();
    server.stop();
  }

  void signIn() {
    // The token is stored before the status changes, because that change can start a cycle at once
    // and its requests need the token.
    awaitTask(scope->read(sessionStorageProvider).saveAccessToken(QString::fromStdString(server.issueToken("u-1"))));
    auth->setStatus(AuthStatus::authenticated);
  }
  // Counts the pull requests the server received, which the tests use as the number of cycles that
  // reached it.
  int pulls() { return static_cast<int>(server.requestsTo("GET", "/sync/pull").size()); }
  SyncEngine& engine() { return scope->read(syncEngineProvider); }
  bool waitIdle() {
    return waitUntil([&] { return !engine().isBusy(); });
  }
};

TEST_F(StandinSync, CyclesAtSignInAndEvery45SecondsAndNoneAfterSignOut) {
  // Put on the server before sign-in, so the very first cycle has something to bring down.
  server.syncRecords().put("projects", "p-remote", projectPayload(QStringLiteral("p-remote"), QStringLiteral("برج")));
  scope->read(syncSchedulerProvider);
  settle();
  EXPECT_EQ(pulls(), 0);
  signIn();
  // The request count rises before the answer has been written to the database. Waiting for the
  // engine to be idle as well keeps the read below from running too early.
  ASSERT_TRUE(waitUntil([&] { return pulls() == 1 && !engine().isBusy(); }));
  const auto pulled = await(scope->read(databaseProvider).run([](Tx& tx) {
    return tx.selectByIds<ProjectRow>({QStringLiteral("p-remote")});
  }));
  EXPECT_EQ(pulled.size(), 1u) << "pulled at sign-in";
  EXPECT_EQ(server.requestsTo("GET", "/meta/enums").size(), 1u) << "the option lists, at sign-in";
  timers.advance(SyncScheduler::kPeriodMs);
  ASSERT_TRUE(waitUntil([&] { return pulls() == 2 && !engine().isBusy(); }));
  auth->setStatus(AuthStatus::unauthenticated);
  settle();
  timers.advance(3 * SyncScheduler::kPeriodMs);
  scope->read(appLifecycleProvider).report(AppLifecycleState::hidden);
  scope->read(appLifecycleProvider).report(AppLifecycleState::resumed);
  // An absence cannot be waited for, so this gives a wrongly started cycle 200 ms of real time to
  // reach the server before the count is checked.
  QTest::qWait(200);
  EXPECT_EQ(pulls(), 2);
}

}  // namespace

namespace {

TEST_F(StandinSync, ARefusedChangeIsSentAgainFromTheSheetAndThenGivenUp) {
  // The window is local to the test, so it and the sheet inside it are destroyed before the
  // fixture's scope, whose providers the sheet uses.
  auto w = std::make_unique<QWidget>();
  w->setLayoutDirection(Qt::RightToLeft);
  AppTheme::apply(w.get());
  // The window counts as shown, so its layout and mouse clicks work, but nothing appears on the
  // screen.
  w->setAttribute(Qt::WA_DontShowOnScreen);
  w->resize(900, 700);
  w->show();
  signIn();
  auto& db = scope->read(databaseProvider);
  SyncDao* dao = &scope->read(syncDaoProvider).get();
  auto saveProject = [&](const QString& id) {
    await(db.transaction([dao, id](Tx& tx) {
      const QDateTime now = QDateTime::currentDateTime();
      ProjectsTableCompanion row;
      row.id = id;
      row.name = QStringLiteral("مشروع محلي");
      row.type = QStringLiteral("هيكل");
      row.createdAt = now;
      row.updatedAt = now;
      tx.insert(row);
      dao->enqueueOperation(tx, EntityTable::projects, id, OperationType::create,
                            QJsonDocument(projectPayload(id, QStringLiteral("مشروع محلي"))).toJson());
    }));
  };
  // The markup is there on purpose: the comparison further down expects the server's text back
  // character for character after its way through the outbox.
  const QString refused = QStringLiteral("<b>الاسم مستعمل</b>");
  for (const char* id : {"p-1", "p-2"}) {
    // One scripted refusal per row. The test relies on the first push using it up, so that sending
    // the row again gets an ordinary acceptance.
    server.syncRecords().scriptResult("projects", id, {"rejected", "VALIDATION", "", refused.toStdString()});
  }
  saveProject(QStringLiteral("p-1"));
  saveProject(QStringLiteral("p-2"));
  // The test first reads the scheduler here, with both rows already queued, so that one cycle can
  // have both refused.
  awaitTask(scope->read(syncSchedulerProvider).syncNow());
  auto& problems = scope->read(syncProblemsProvider);
  ASSERT_TRUE(waitUntil([&] { return problems.state().hasValue() && problems.state().value()->size() == 2; }));
  EXPECT_EQ(problems.state().value()->front().message, refused);

  SyncProblemsSheet::show(w.get(), {scope->read(syncProblemsProvider), scope->read(syncCycleRunnerProvider),
                                    scope->read(syncSchedulerProvider)});
  settle();
  auto* sheet = w->findChild<SyncProblemsSheet*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(waitUntil([&] { return sheet->cards().size() == 2; }));
  auto confirm = [&] {
    // The dialog is looked up at each call because every action opens its own. A failed assertion
    // leaves only this lambda, not the test, so the waits after each call are what catch a missing
    // dialog.
    auto* dialog = qobject_cast<ConfirmDialog*>(ModalLayer::topOf(w.get()));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    settle();
  };
  // Sent again: the server takes it this time.
  SyncProblemCard* second = sheet->cards()[0];
  // Copied, because the card may be gone once the row leaves the list. Problems are listed newest
  // first, so this is p-2, and p-1 is left to be given up.
  const QString retriedId = second->problem().rowId;
  QTest::mouseClick(second->retryButton(), Qt::LeftButton);
  settle();
  confirm();
  // Two separate waits: the record reaching the server shows that the retry was sent, and the card
  // going away shows that the local outbox followed.
  ASSERT_TRUE(waitUntil([&] { return server.syncRecords().find("projects", retriedId.toStdString()).has_value(); }));
  ASSERT_TRUE(waitUntil([&] { return sheet->cards().size() == 1; }));
  // Given up: the local row is deleted again without asking the server.
  const QString removedId = sheet->cards()[0]->problem().rowId;
  QTest::mouseClick(sheet->cards()[0]->removeButton(), Qt::LeftButton);
  settle();
  confirm();
  ASSERT_TRUE(waitUntil([&] { return w->findChild<SyncProblemsSheet*>() == nullptr; })) << "the last one closes it";
  // The row is still in the table but marked deleted. The server has no record of it, since its
  // only push was refused.
  const auto rows = await(db.run([removedId](Tx& tx) { return tx.selectByIds<ProjectRow>({removedId}); }));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows.front().isDeleted);
  EXPECT_FALSE(server.syncRecords().find("projects", removedId.toStdString()).has_value());
  // No cycle may be left running when the fixture takes the scope and the server apart.
  ASSERT_TRUE(waitIdle());
}

}  // namespace
