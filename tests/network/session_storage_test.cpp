#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "core/network/session_storage.h"
#include "network/network_test_support.h"

namespace korvane::test {
namespace {

namespace keys = session_keys;

class SessionStorageTest : public ::testing::Test {
 protected:
  std::unique_ptr<SecureSessionStorage> makeStorage() {
    return std::make_unique<SecureSessionStorage>(&channels, folder.path());
  }
  void storeSessionOf(SessionStorage& storage) {
    run(storage.saveAccessToken(QStringLiteral("t-1")));
    run(storage.saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana")));
    run(storage.saveUserJson(QStringLiteral(R"({"id":"u-7"})")));
    run(storage.saveLastUserId(QStringLiteral("u-7")));
  }

  QTemporaryDir folder;
  host::MethodChannelRegistry channels;
  FakeSecureStore secure{channels};
};

TEST_F(SessionStorageTest, SecureStoreKeepsTheSessionUnderItsKeys) {
  auto storage = makeStorage();
  run(storage->saveAccessToken(QStringLiteral("t-1")));
  run(storage->saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana")));
  run(storage->saveUserJson(QStringLiteral(R"({"id":"u-7"})")));
  run(storage->saveLastUserId(QStringLiteral("u-7")));

  EXPECT_EQ(storage->usesMemory(), false);
  EXPECT_EQ(secure.entries.value(keys::kAccessToken), QStringLiteral("t-1"));
  EXPECT_EQ(secure.entries.value(keys::kUsername), QStringLiteral("rana"));
  EXPECT_EQ(secure.entries.value(keys::kPassword), QStringLiteral("sirr"));
  EXPECT_EQ(secure.entries.value(keys::kUserJson), QStringLiteral(R"({"id":"u-7"})"));
  EXPECT_EQ(secure.entries.value(keys::kLastUserId), QStringLiteral("u-7"));
  // The user name is written before the password.
  EXPECT_LT(secure.calls.indexOf(QStringLiteral("write:korvane.username")),
            secure.calls.indexOf(QStringLiteral("write:korvane.password")));
  EXPECT_EQ(run(storage->getAccessToken()), QStringLiteral("t-1"));
  EXPECT_EQ(run(storage->getCredentials()), (SessionCredentials{QStringLiteral("rana"), QStringLiteral("sirr")}));
}

TEST_F(SessionStorageTest, ClearForgetsTheSessionButKeepsLastUserAndClientId) {
  auto storage = makeStorage();
  run(storage->saveAccessToken(QStringLiteral("t-1")));
  run(storage->saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana")));
  run(storage->saveLastUserId(QStringLiteral("u-7")));
  const QString clientId = run(storage->getSyncClientId());
  secure.calls.clear();

  run(storage->clear());

  EXPECT_EQ(secure.calls,
            (QStringList{"delete:korvane.access_token", "delete:korvane.user_json", "delete:korvane.username",
                         "delete:korvane.password", "delete:korvane.refresh_token"}));
  EXPECT_EQ(run(storage->getAccessToken()), std::nullopt);
  EXPECT_EQ(run(storage->getCredentials()), std::nullopt);
  EXPECT_EQ(run(storage->getLastUserId()), QStringLiteral("u-7"));
  EXPECT_EQ(run(storage->getSyncClientId()), clientId);
}

// A sign-in keeps each write's task until the writes after it have ended, and
// the store answers later, from the event loop: no value is freed twice.
TEST_F(SessionStorageTest, WritesKeptUntilTheNextOnesEndFreeNothingTwice) {
  auto storage = makeStorage();
  auto signIn = [](SecureSessionStorage* s, QString json) -> QCoro::Task<> {
    auto token = s->saveAccessToken(QStringLiteral("t-1"));
    co_await token;
    auto credentials = s->saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana"));
    co_await credentials;
    auto user = s->saveUserJson(json);
    co_await user;
    auto last = s->saveLastUserId(QStringLiteral("u-7"));
    co_await last;
  };
  run(signIn(storage.get(), QString::fromUtf8(R"({"id":"u-7","name":"رنا"})")));
  EXPECT_EQ(secure.entries.value(keys::kUserJson), QString::fromUtf8(R"({"id":"u-7","name":"رنا"})"));
  EXPECT_EQ(secure.entries.value(keys::kAccessToken), QStringLiteral("t-1"));
  EXPECT_EQ(secure.entries.value(keys::kLastUserId), QStringLiteral("u-7"));
}

TEST_F(SessionStorageTest, CredentialsNeedBothEntries) {
  secure.entries.insert(keys::kUsername, QStringLiteral("rana"));
  auto storage = makeStorage();
  EXPECT_EQ(run(storage->getCredentials()), std::nullopt);
}

TEST_F(SessionStorageTest, SyncClientIdIsMadeOnceAndAnEmptyOneIsReplaced) {
  secure.entries.insert(keys::kSyncClientId, QString());
  auto storage = makeStorage();
  const QString made = run(storage->getSyncClientId());
  const QUuid uuid(made);
  EXPECT_FALSE(uuid.isNull());
  EXPECT_EQ(uuid.version(), QUuid::Random);
  EXPECT_EQ(secure.entries.value(keys::kSyncClientId), made);
  EXPECT_EQ(run(storage->getSyncClientId()), made);
  // A later run finds the same id.
  EXPECT_EQ(run(makeStorage()->getSyncClientId()), made);
}

TEST_F(SessionStorageTest, OperationsStartedTogetherProbeOnce) {
  auto storage = makeStorage();
  auto token = start(storage->getAccessToken());
  auto last = start(storage->getLastUserId());
  auto client = start(storage->getSyncClientId());
  waitAll(token, last, client);
  EXPECT_EQ(secure.calls.count(QStringLiteral("read:probe")), 1);
  EXPECT_FALSE(token->error);
  EXPECT_FALSE(client->error);
}

TEST_F(SessionStorageTest, AFailingProbeSwitchesToMemoryForTheRun) {
  secure.unreachable = true;
  auto storage = makeStorage();
  run(storage->saveAccessToken(QStringLiteral("t-1")));
  run(storage->saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana")));
  run(storage->saveUserJson(QStringLiteral(R"({"id":"u-7"})")));
  run(storage->saveLastUserId(QStringLiteral("u-7")));
  const QString clientId = run(storage->getSyncClientId());

  EXPECT_EQ(storage->usesMemory(), true);
  EXPECT_EQ(secure.calls, QStringList{"read:probe"});
  // Reading does not use a value up.
  EXPECT_EQ(run(storage->getAccessToken()), QStringLiteral("t-1"));
  EXPECT_EQ(run(storage->getAccessToken()), QStringLiteral("t-1"));
  EXPECT_EQ(run(storage->getLastUserId()), QStringLiteral("u-7"));
  EXPECT_EQ(run(storage->getCredentials()), (SessionCredentials{QStringLiteral("rana"), QStringLiteral("sirr")}));

  run(storage->clear());
  EXPECT_EQ(run(storage->getAccessToken()), std::nullopt);
  EXPECT_EQ(run(storage->getCredentials()), std::nullopt);
  EXPECT_EQ(run(storage->getLastUserId()), QStringLiteral("u-7"));
  EXPECT_EQ(run(storage->getSyncClientId()), clientId);

  // The store working again later does not switch it back.
  secure.unreachable = false;
  run(storage->saveAccessToken(QStringLiteral("t-2")));
  EXPECT_TRUE(secure.entries.isEmpty());
}

TEST_F(SessionStorageTest, LastUserIdOutlivesARunOnTheMemoryStore) {
  secure.unreachable = true;
  run(makeStorage()->saveLastUserId(QStringLiteral("u-7")));
  EXPECT_TRUE(QFile::exists(folder.filePath(kLastUserFileName)));

  // The next run, still without a working store, knows who signed in last,
  // so that a different user's login is recognised as such.
  auto nextRun = makeStorage();
  EXPECT_EQ(run(nextRun->getLastUserId()), QStringLiteral("u-7"));
  EXPECT_EQ(nextRun->usesMemory(), true);

  // A password never goes to that folder.
  run(nextRun->saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana")));
  for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("sirr")) << name.toStdString();
  }
}

#ifndef Q_OS_WIN
// The last user's id is readable by that user alone.
TEST_F(SessionStorageTest, LastUserIdFileIsTheOwnersAlone) {
  run(makeStorage()->saveLastUserId(QStringLiteral("u-7")));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(kLastUserFileName)).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}
#endif

TEST_F(SessionStorageTest, LastUserIdFolderIsMadeWhenMissing) {
  auto storage = std::make_unique<SecureSessionStorage>(&channels, folder.filePath(QStringLiteral("a/b")));
  run(storage->saveLastUserId(QString()));
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("a/b/") + kLastUserFileName)));
  // An empty id is an id (a login answer without a user).
  EXPECT_EQ(run(storage->getLastUserId()), QString());
}

// A store that passed the probe and then fails one call: the session goes on
// in memory with what the run knew, nothing reaches the caller, and the
// change is told once.
TEST_F(SessionStorageTest, AStoreFailingAfterItsProbeKeepsTheSessionInMemory) {
  struct Case {
    const char* name;
    const char* kind;  // the kind of call that fails
    int nth;           // counted from the first save of the session
    bool tokenKept;    // the token saved before the failure is still read
  };
  const Case cases[] = {
      {"the token's write", "write", 1, true},
      {"the password's write", "write", 3, true},
      {"the user record's write", "write", 4, true},
      {"the first read after the sign-in", "read", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    secure.entries.clear();
    secure.stopFailing();
    auto storage = makeStorage();
    QSignalSpy told(storage.get(), &SecureSessionStorage::keptInMemory);
    run(storage->getLastUserId());  // the probe passes
    secure.failCall(c.nth, QString::fromLatin1(c.kind));

    // What the login flow stores; no call throws.
    run(storage->saveAccessToken(QStringLiteral("t-1")));
    run(storage->saveCredentials(QStringLiteral("sirr"), QStringLiteral("rana")));
    run(storage->saveUserJson(QStringLiteral(R"({"id":"u-7"})")));
    run(storage->saveLastUserId(QStringLiteral("u-7")));
    const auto token = run(storage->getAccessToken());

    EXPECT_EQ(storage->usesMemory(), true);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(token, c.tokenKept ? std::optional<QString>(QStringLiteral("t-1")) : std::nullopt);
    EXPECT_EQ(run(storage->getCredentials()), (SessionCredentials{QStringLiteral("rana"), QStringLiteral("sirr")}));
    EXPECT_EQ(run(storage->getLastUserId()), QStringLiteral("u-7"));

    // The store is not asked again for the run, even once it works again.
    secure.stopFailing();
    const qsizetype callsBefore = secure.calls.size();
    run(storage->saveAccessToken(QStringLiteral("t-2")));
    EXPECT_EQ(run(storage->getAccessToken()), QStringLiteral("t-2"));
    EXPECT_EQ(secure.calls.size(), callsBefore);
    EXPECT_EQ(told.size(), 1);

    // The logout clears what this run left in the store: the next start is signed out.
    run(storage->clear());
    EXPECT_EQ(run(storage->getAccessToken()), std::nullopt);
    auto nextRun = makeStorage();
    EXPECT_EQ(run(nextRun->getAccessToken()), std::nullopt);
    EXPECT_EQ(run(nextRun->getCredentials()), std::nullopt);
    EXPECT_EQ(nextRun->usesMemory(), false);
  }
}

// A read at start that fails after the probe: signed out, and the sign-in
// that follows lives in memory.
TEST_F(SessionStorageTest, AFailedReadAtStartReadsAsNoSession) {
  secure.entries.insert(keys::kAccessToken, QStringLiteral("t-old"));
  auto storage = makeStorage();
  QSignalSpy told(storage.get(), &SecureSessionStorage::keptInMemory);
  secure.failCall(2, QStringLiteral("read"));  // the probe, then the token
  EXPECT_EQ(run(storage->getAccessToken()), std::nullopt);
  EXPECT_EQ(told.size(), 1);
  run(storage->saveAccessToken(QStringLiteral("t-1")));
  EXPECT_EQ(run(storage->getAccessToken()), QStringLiteral("t-1"));
  EXPECT_EQ(secure.entries.value(keys::kAccessToken), QStringLiteral("t-old"));
}

// A delete that fails: the entry is emptied instead, an empty entry reads as
// none, and the next start is signed out.
TEST_F(SessionStorageTest, AnEntryThatCannotBeDeletedIsEmptied) {
  struct Case {
    const char* name;
    int nth;       // the failing delete
    bool onwards;  // and every later call
    bool nextStartSignedOut;
  };
  const Case cases[] = {
      {"the token's delete", 1, false, true},
      {"the password's delete", 4, false, true},
      {"every call from the token's delete on", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    secure.entries.clear();
    secure.stopFailing();
    auto storage = makeStorage();
    QSignalSpy told(storage.get(), &SecureSessionStorage::keptInMemory);
    storeSessionOf(*storage);
    secure.calls.clear();
    if (c.onwards) {
      secure.failFromCall(c.nth);
    } else {
      secure.failCall(c.nth, QStringLiteral("delete"));
    }

    run(storage->clear());  // never throws

    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(storage->usesMemory(), true);
    EXPECT_EQ(run(storage->getAccessToken()), std::nullopt);
    EXPECT_EQ(run(storage->getCredentials()), std::nullopt);
    EXPECT_EQ(run(storage->getLastUserId()), QStringLiteral("u-7"));
    // Every entry was tried, each failing delete followed by an overwrite.
    EXPECT_EQ(secure.calls.count(QStringLiteral("delete:korvane.refresh_token")), 1);
    if (!c.onwards) {
      EXPECT_FALSE(secure.entries.isEmpty());
      for (auto it = secure.entries.cbegin(); it != secure.entries.cend(); ++it) {
        if (it.key() == keys::kLastUserId || it.key() == keys::kSyncClientId) continue;
        EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString();
      }
    }

    secure.stopFailing();
    auto nextRun = makeStorage();
    EXPECT_EQ(run(nextRun->getAccessToken()) == std::nullopt, c.nextStartSignedOut);
    if (c.nextStartSignedOut) {
      EXPECT_EQ(run(nextRun->getCredentials()), std::nullopt);
    }
  }
}

TEST_F(SessionStorageTest, NoChannelMeansMemory) {
  SecureSessionStorage storage(nullptr, folder.path());
  run(storage.saveAccessToken(QStringLiteral("t-1")));
  EXPECT_EQ(storage.usesMemory(), true);
  EXPECT_EQ(run(storage.getAccessToken()), QStringLiteral("t-1"));
}

TEST_F(SessionStorageTest, ClearMovesTheSessionGenerationOn) {
  auto storage = makeStorage();
  const quint64 before = storage->sessionGeneration();
  auto clearing = start(storage->clear());
  // At once, before the entries are gone.
  EXPECT_EQ(storage->sessionGeneration(), before + 1);
  waitAll(clearing);
}

}  // namespace
}  // namespace korvane::test
