// Signing in and out end to end: the real notifier, repository and API client
// against the server stand-in, the session and lock entries in a secure store
// of fakes, the database and last-sync file in a temporary folder.

#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include "auth/auth_test_support.h"
#include "core/database/daos/sync_dao.h"
#include "core/network/session_storage.h"
#include "core/sync/sync_state_store.h"
#include "database/database_test_util.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/data/auth_session_model.h"
#include "features/auth/domain/auth_exception.h"
#include "shared_providers/sync_idle_waiter_provider.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Exercises sign-in, change of user and logout through the provider scope, and checks what each
// leaves in the secure store, the database, the last-sync file and the server's log. The store,
// the server and the folder belong to the fixture and outlive a scope, so dropping the scope and
// making a new one plays a restart of the application. Store failures are armed after start-up has
// settled, because a store that is down from the beginning takes another path. State changes
// arrive asynchronously, so the tests wait for a state before they look at its effects.
QStringList writesOf(const QStringList& calls) {
  QStringList out;
  for (const QString& call : calls)
    if (call.startsWith(QLatin1String("write:"))) out << call.mid(6);
  return out;
}

// The message of an AuthException held by the state; empty for anything else.
QString authMessageOf(const AsyncValue<AuthStatus>& state) {
  if (!state.hasError()) return {};
  try {
    // The state holds the error as an exception pointer, so it has to be thrown again for its type
    // to pick the handler.
    std::rethrow_exception(state.error());
  } catch (const AuthException& e) {
    return e.message();
  } catch (...) {
  }
  return {};
}

// The table name is joined into the SQL text as it stands, so pass literals only. COUNT(*) gives
// one row even for an empty table, which is why the result of next() needs no check.
qint64 countOf(AppDatabase& db, const char* table) {
  return await(db.run([table](Tx& tx) {
    auto cursor = tx.query(Sql::fromDeclarations(std::string("SELECT COUNT(*) FROM ") + table));
    cursor.next();
    return cursor.get<qint64>(0);
  }));
}

class AuthFlowTest : public AuthScopeTest {
 protected:
  // A project and its outbox row, as a local change leaves them.
  void addUnsyncedProject(const QString& id) {
    AppDatabase* database = &db();
    const SyncDao* outbox = &database->syncDao();
    // Both rows go in within one transaction, so there is never a project without its outbox entry
    // or the reverse.
    await(database->transaction([outbox, id](Tx& tx) {
      tx.insert(projectInsert(id));
      outbox->enqueueOperation(tx, EntityTable::projects, id, OperationType::create, QStringLiteral("{}"));
    }));
  }
  void setPin(const QString& pin) { run(scope->read(appLockStorageProvider).setPin(pin)); }
  // The session ends without a logout (the server ended it): PIN and data stay.
  void endSession() { run(scope->read(sessionStorageProvider).clear()); }
};

TEST_F(AuthFlowTest, StartsSignedOutAndSignsInStoringTheSessionInOrder) {
  ASSERT_TRUE(auth().state().isLoading());
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  // Forgets the calls made at start-up, so that the checks below see those of the sign-in alone.
  secure.calls.clear();

  // The spaces around the user name are trimmed before it is sent and stored: both checks below
  // expect plain "rana".
  login(QStringLiteral("  rana  "), kRanaPassword);

  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  // The order matters as well as the set: the token is the first write and the password the third,
  // and the failing-store cases further down pick their writes by these positions.
  EXPECT_EQ(writesOf(secure.calls),
            (QStringList{QStringLiteral("korvane.access_token"), QStringLiteral("korvane.username"),
                         QStringLiteral("korvane.password"), QStringLiteral("korvane.user_json"),
                         QStringLiteral("korvane.last_user_id")}));
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.username")), kRana);
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.user_json")),
            QStringLiteral(R"({"id":"u-rana","username":"rana","display_name":"رنا","role":"admin"})"));
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.last_user_id")), QStringLiteral("u-rana"));
  const auto sent = server.requestsTo("POST", "/auth/login");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body)).object().value("username").toString(),
            kRana);
  // A first sign-in on the machine touches no lock entry.
  EXPECT_FALSE(secure.calls.join(' ').contains(QLatin1String("lock_")));

  // The token is the one the server issued: a signed-in call goes through.
  auto& api = scope->read(apiClientProvider);
  EXPECT_NO_THROW(run(api.get(QStringLiteral("/meta/enums"))));
}

TEST_F(AuthFlowTest, RefusedSignInsStoreNothing) {
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  struct Case {
    QString username;
    QString password;
    QString message;
    bool reachesServer;
  };
  // A blank user name or an empty password is turned down locally, without a request. A password
  // of three spaces is neither trimmed nor turned down, so it travels to the server.
  const Case cases[] = {
      {kRana, QStringLiteral("wrong"), QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة"), true},
      {QStringLiteral("   "), kRanaPassword, auth_messages::kCredentialsRequired, false},
      {kRana, QString(), auth_messages::kCredentialsRequired, false},
      // Spaces are a password like any other: sent as typed, refused by the server.
      {kRana, QStringLiteral("   "), QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.username + " / " + c.password).toStdString());
    server.clearLog();
    secure.calls.clear();
    login(c.username, c.password);
    EXPECT_EQ(authMessageOf(auth().state()), c.message);
    EXPECT_FALSE(auth().state().hasValue());
    EXPECT_TRUE(writesOf(secure.calls).isEmpty());
    const auto sent = server.requestsTo("POST", "/auth/login");
    EXPECT_EQ(sent.size(), c.reachesServer ? 1u : 0u);
    // The size check above does not stop the test when it fails, so the index is guarded here.
    if (c.reachesServer && !sent.empty()) {
      EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body)).object().value("password").toString(),
                c.password);
    }
  }
}

TEST_F(AuthFlowTest, AnswersOfTheWrongShape) {
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  struct Case {
    const char* body;
    bool authException;  // else another failure (the login page shows its fixed text)
  };
  // Only a body that is not a JSON object gives an AuthException. An object with a missing or
  // mistyped field fails in another way, even where its access token is good.
  const Case cases[] = {
      {R"([1, 2])", true},
      {R"({"token_type": "Bearer"})", false},
      {R"({"access_token": 5})", false},
      {R"({"access_token": "t", "user": {"id": 5}})", false},
      {R"({"access_token": "t", "expires_in": "soon"})", false},
      {R"({"access_token": "t", "user": []})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server.script("POST", "/auth/login",
                  {standin::StandinResponse{200, "application/json", c.body}, std::chrono::milliseconds(0), 1});
    login(kRana, kRanaPassword);
    ASSERT_TRUE(auth().state().hasError());
    EXPECT_EQ(!authMessageOf(auth().state()).isEmpty(), c.authException);
    if (c.authException) {
      EXPECT_EQ(authMessageOf(auth().state()), QStringLiteral("استجابة غير متوقعة من الخادم"));
    }
    // The whole answer has to be read before the first write: a body with a valid token and a bad
    // user must leave no token behind.
    EXPECT_FALSE(secure.entries.contains(QStringLiteral("korvane.access_token")));
  }
}

TEST_F(AuthFlowTest, AnAnswerWithoutUserStoresAnEmptyIdAndTheViewerRole) {
  server.script("POST", "/auth/login",
                {standin::StandinResponse{200, "application/json", R"({"access_token": "tok"})"},
                 std::chrono::milliseconds(0), 1});
  login(kRana, kRanaPassword);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.last_user_id")), QString());
  // The fields the server left out are filled in before storing, with empty texts and the role
  // "viewer".
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.user_json")),
            QStringLiteral(R"({"id":"","username":"","display_name":"","role":"viewer"})"));
}

TEST_F(AuthFlowTest, AnotherUserIsRefusedWhileChangesAreUnpushedAndThenReplacesTheFirst) {
  login(kRana, kRanaPassword);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  setPin(QStringLiteral("482916"));
  ASSERT_TRUE(waitForLock(AppLockState::locked));
  lock().unlock();
  addUnsyncedProject(QStringLiteral("p-1"));
  // Gives the wipe a last-sync time to remove. Had it stayed, the next user would start from an
  // emptied database with the first user's sync time.
  SyncStateStore(folder.path()).setLastSync(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
  endSession();

  login(kOmar, kOmarPassword);
  // The refusal comes before anything is touched: Rana's project, outbox row, PIN, last-sync time
  // and user id all stay, and no token is stored for Omar.
  EXPECT_EQ(authMessageOf(auth().state()), auth_messages::kUnsyncedChangesOfAnotherUser);
  EXPECT_EQ(countOf(db(), "projects"), 1);
  EXPECT_EQ(countOf(db(), "pending_operations"), 1);
  EXPECT_FALSE(secure.entries.contains(QStringLiteral("korvane.access_token")));
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.last_user_id")), QStringLiteral("u-rana"));
  EXPECT_TRUE(secure.entries.contains(lock_keys::kPinHash));
  EXPECT_TRUE(SyncStateStore(folder.path()).lastSync().has_value());

  // The row is removed (the problems sheet), and the same login goes through.
  const SyncDao* outbox = &db().syncDao();
  // The outbox row gets its id from the database, so it has to be looked up before it can be
  // deleted.
  const auto rows = await(db().run([outbox](Tx& tx) { return outbox->getAllOperations(tx); }));
  ASSERT_EQ(rows.size(), 1u);
  await(db().syncDao().deleteOperation(rows[0].id));
  login(kOmar, kOmarPassword);

  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  // Only the outbox row was deleted by hand, so the project going from 1 to 0 is the work of the
  // sign-in's wipe.
  EXPECT_EQ(countOf(db(), "projects"), 0);
  EXPECT_EQ(countOf(db(), "pending_operations"), 0);
  EXPECT_FALSE(SyncStateStore(folder.path()).lastSync().has_value());
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.last_user_id")), QStringLiteral("u-omar"));
  // Rana's PIN is gone: Omar chooses his own.
  for (const QString& key : {lock_keys::kPinHash, lock_keys::kPinSalt})
    EXPECT_FALSE(secure.entries.contains(key)) << key.toStdString();
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
}

TEST_F(AuthFlowTest, TheSameUserSigningInAgainKeepsDataOutboxAndPin) {
  login(kRana, kRanaPassword);
  setPin(QStringLiteral("482916"));
  addUnsyncedProject(QStringLiteral("p-1"));
  ASSERT_TRUE(waitForLock(AppLockState::locked));
  lock().unlock();
  endSession();

  login(kRana, kRanaPassword);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  EXPECT_EQ(countOf(db(), "projects"), 1);
  EXPECT_EQ(countOf(db(), "pending_operations"), 1);
  EXPECT_TRUE(secure.entries.contains(lock_keys::kPinHash));
  // Signing in again neither rebuilds nor locks the lock: it is still open from the unlock above.
  EXPECT_EQ(lock().state(), AppLockState::unlocked);
}

// Holds every waiter until released, as a running sync cycle would.
class GateWaiter final : public SyncIdleWaiter {
 public:
  // Counts the call before it suspends, so a test can see that a waiter has arrived while the gate
  // is still shut. Once released, the future stays finished and later waiters pass straight
  // through.
  QCoro::Task<> waitUntilIdle() override {
    ++waits;
    const QFuture<void> open = m_gate.future();
    co_await open;
  }
  void release() {
    m_gate.start();
    m_gate.finish();
  }
  int waits = 0;

 private:
  QPromise<void> m_gate;
};

TEST_F(AuthFlowTest, TheWipeWaitsUntilNoSyncCycleRuns) {
  dropScope();
  GateWaiter gate;
  makeScope();
  // The override has to be in place before anything reads the provider, hence the fresh scope with
  // nothing signed in yet.
  scope->overrideWithInstance(syncIdleWaiterProvider, gate);
  login(kRana, kRanaPassword);
  EXPECT_EQ(gate.waits, 0);  // a first sign-in has nothing to wipe
  addUnsyncedProject(QStringLiteral("p-1"));
  // With an empty outbox the other user is not refused, while the project stays as something to
  // wipe.
  await(db().transaction([](Tx& tx) { tx.execute("DELETE FROM pending_operations"); }));
  endSession();

  // Started without waiting, because the login cannot finish while the gate is shut and run()
  // would wait for it in vain. Note the order of the arguments: password first, then user name.
  auto outcome = start(auth().login(kOmarPassword, kOmar));
  // Gives the login time to get as far as the gate. It must then be waiting there, with the
  // project still in the database.
  QTest::qWait(100);
  EXPECT_EQ(gate.waits, 1);
  EXPECT_FALSE(outcome->done);
  EXPECT_EQ(countOf(db(), "projects"), 1);
  gate.release();
  waitAll(outcome);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  EXPECT_EQ(countOf(db(), "projects"), 0);
  // The scope refers to the gate, a local of this test, so it has to go before the gate does.
  dropScope();
}

TEST_F(AuthFlowTest, LogoutEndsTheSessionAndDeletesThePin) {
  login(kRana, kRanaPassword);
  setPin(QStringLiteral("482916"));
  run(scope->read(appLockStorageProvider).saveFailure(3, std::nullopt));
  ASSERT_TRUE(waitForLock(AppLockState::locked));
  // Read before the logout, which deletes the entry.
  const QString token = secure.entries.value(QStringLiteral("korvane.access_token"));

  run(auth().logout());

  EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  const auto sent = server.requestsTo("POST", "/auth/logout");
  ASSERT_EQ(sent.size(), 1u);
  // The request carries the session's token, so it has to be sent before the session is cleared.
  EXPECT_EQ(sent[0].authorization.value_or(""), "Bearer " + token.toStdString());
  for (const QString& key :
       {QStringLiteral("korvane.access_token"), QStringLiteral("korvane.password"), QStringLiteral("korvane.username"),
        lock_keys::kPinHash, lock_keys::kPinSalt, lock_keys::kFailedAttempts})
    EXPECT_FALSE(secure.entries.contains(key)) << key.toStdString();
  // The last user's id outlives the logout: the next sign-in compares against it to tell whether
  // the data belongs to someone else.
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.last_user_id")), QStringLiteral("u-rana"));
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
}

TEST_F(AuthFlowTest, LogoutWithoutAConnectionStillSignsOut) {
  login(kRana, kRanaPassword);
  setPin(QStringLiteral("482916"));
  // The logout request now has nobody to answer it, and its failure must not stop the local
  // clean-up.
  server.stop();
  run(auth().logout());
  EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  EXPECT_FALSE(secure.entries.contains(QStringLiteral("korvane.access_token")));
  EXPECT_FALSE(secure.entries.contains(lock_keys::kPinHash));
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
}

TEST_F(AuthFlowTest, AStoredTokenSignsInAtStartAndAnEndedSessionSignsOut) {
  dropScope();
  // The server never issued this token. Start-up goes by its presence alone, and the server's
  // verdict comes with the first request.
  secure.entries.insert(QStringLiteral("korvane.access_token"), QStringLiteral("stale-token"));
  makeScope();
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));

  // The server ends the session: signed out, the PIN stays.
  setPin(QStringLiteral("482916"));
  server.script(
      "GET", "/meta/enums",
      {standin::StandinResponse::error(401, "FORCE_LOGOUT", "انتهت الجلسة"), std::chrono::milliseconds(0), 1});
  // The caller still gets the exception, and the sign-out happens beside it.
  EXPECT_THROW(run(scope->read(apiClientProvider).get(QStringLiteral("/meta/enums"))), ApiException);
  EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  EXPECT_TRUE(secure.entries.contains(lock_keys::kPinHash));
}

TEST_F(AuthFlowTest, AnUnreachableStoreStartsSignedOut) {
  dropScope();
  secure.unreachable = true;
  makeScope();
  // The session store falls back to memory, which holds no token.
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
}

// The secure store passed its probe and then fails: the sign-in the server
// accepted goes on in memory for the run, and logout still signs out.
TEST_F(AuthFlowTest, ASecureStoreFailingAfterItsProbeNeverRefusesASignIn) {
  struct Case {
    const char* name;
    const char* kind;  // the kind of call that fails, counted from the login
    int nth;
    bool onwards;
  };
  // Counting from the login, write 1 is the access token and write 3 the password. An empty kind
  // matches calls of every kind, and onwards keeps the failure going after the nth call.
  const Case cases[] = {
      {"the token's write", "write", 1, false},
      {"the password's write", "write", 3, false},
      {"every write", "write", 1, true},
      {"the last user's read", "read", 1, false},
      {"every call", "", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dropScope();
    secure.stopFailing();
    secure.entries.clear();
    makeScope();
    ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
    // Session and lock must both have finished their start-up, or their own reads would be counted
    // towards the failing call.
    ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
    const size_t loginsBefore = server.requestsTo("POST", "/auth/login").size();
    secure.failCall(c.nth, QString::fromLatin1(c.kind), c.onwards);

    login(kRana, kRanaPassword);

    ASSERT_TRUE(waitForAuth(AuthStatus::authenticated)) << authMessageOf(auth().state()).toStdString();
    // Exactly one more request: a failing store must not make the login go to the server twice.
    EXPECT_EQ(server.requestsTo("POST", "/auth/login").size(), loginsBefore + 1);
    auto& storage = dynamic_cast<SecureSessionStorage&>(scope->read(sessionStorageProvider));
    // A single failed call is enough to move the session to memory, not only a store that fails
    // throughout.
    EXPECT_EQ(storage.usesMemory(), true);
    // The session of the run works: a signed-in call goes through.
    EXPECT_NO_THROW(run(scope->read(apiClientProvider).get(QStringLiteral("/meta/enums"))));

    run(auth().logout());
    EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
    // The next start, with a store that works again, is signed out.
    dropScope();
    secure.stopFailing();
    // A token left behind in the store by the failing run would sign the user in here.
    makeScope();
    EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  }
}

// Deletes that fail at logout: the user is signed out all the same, now and
// at the next start (the entries that could not go were emptied).
TEST_F(AuthFlowTest, LogoutSignsOutWhenTheStoreCannotDelete) {
  login(kRana, kRanaPassword);
  setPin(QStringLiteral("482916"));
  ASSERT_TRUE(waitForLock(AppLockState::locked));
  // Only deletes fail. Writes still work, and that is what lets logout empty the entries it cannot
  // remove.
  secure.failFromCall(1, QStringLiteral("delete"));

  EXPECT_NO_THROW(run(auth().logout()));

  EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  EXPECT_EQ(server.requestsTo("POST", "/auth/logout").size(), 1u);
  // The default "absent" shows that the keys are still there and hold nothing.
  for (const QString& key : {QStringLiteral("korvane.access_token"), QStringLiteral("korvane.username"),
                             QStringLiteral("korvane.password"), QStringLiteral("korvane.user_json")})
    EXPECT_EQ(secure.entries.value(key, QStringLiteral("absent")), QString()) << key.toStdString();

  dropScope();
  // The deletes are still failing at this start, so the emptied token itself has to count as no
  // session.
  makeScope();
  EXPECT_TRUE(waitForAuth(AuthStatus::unauthenticated));
}

}  // namespace
