// The PIN lock: the stored hash against an independent computation, the
// entries and their formats, weak PINs, the ladder of waits, and the lock
// state over the application's lifecycle on a clock the test sets.

#include <QMessageAuthenticationCode>

#include "auth/auth_test_support.h"
#include "features/auth/data/app_lock_notifier_impl.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/domain/app_lock_config.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// HMAC-SHA256 keyed with the salt: D = H(pin), then 9,999 times D = H(D + pin).
QByteArray referenceDigest(const QByteArray& pin, const QByteArray& salt) {
  // The hash function takes the message first and the key second, so the PIN is the message and
  // the salt the key. Swapped, the digest would be another one.
  QByteArray d = QMessageAuthenticationCode::hash(pin, salt, QCryptographicHash::Sha256);
  // With the round above this makes 10,000 in all. The PIN goes after the previous digest, and
  // that order is part of the stored format.
  for (int i = 0; i < 9999; ++i) d = QMessageAuthenticationCode::hash(d + pin, salt, QCryptographicHash::Sha256);
  return d;
}

class AppLockTest : public AuthScopeTest {
 protected:
  AppLockStorage& storage() { return scope->read(appLockStorageProvider); }
  AppLifecycle& lifecycle() { return scope->read(appLifecycleProvider); }
  // The keys alone, in the order written: each call is logged as "write:" and the key, and mid(6)
  // cuts off those six characters.
  QStringList writesOfKeys() const {
    QStringList out;
    for (const QString& call : secure.calls)
      if (call.startsWith(QLatin1String("write:"))) out << call.mid(6);
    return out;
  }
};

TEST_F(AppLockTest, TheStoredHashIsTheIteratedHmacOfThePinUnderTheStoredSalt) {
  run(storage().setPin(QStringLiteral("482916")));
  const QString saltText = secure.entries.value(lock_keys::kPinSalt);
  const QString hashText = secure.entries.value(lock_keys::kPinHash);
  // Base64 with padding turns the 16 bytes of salt into 24 characters and the 32 bytes of a
  // SHA-256 digest into 44.
  EXPECT_EQ(saltText.size(), 24);
  EXPECT_EQ(hashText.size(), 44);
  const QByteArray salt = QByteArray::fromBase64(saltText.toLatin1());
  ASSERT_EQ(salt.size(), 16);
  EXPECT_EQ(QByteArray::fromBase64(hashText.toLatin1()), referenceDigest("482916", salt));
  // The salt goes in before the hash, so a first set-up cut off between the two leaves a salt
  // without a hash, not a hash that nothing can check.
  EXPECT_EQ(writesOfKeys(), (QStringList{lock_keys::kPinSalt, lock_keys::kPinHash}));
  // The PIN itself is nowhere in the store.
  for (const QString& value : secure.entries) EXPECT_FALSE(value.contains(QLatin1String("482916")));

  // A known salt, and the derivation alone.
  QByteArray known;
  // The bytes 0x00, 0x11 and so on up to 0xff (15 * 17 = 255). A derivation that stopped at a zero
  // byte or took the salt for text would give another digest.
  for (int i = 0; i < 16; ++i) known.append(char(i * 17));
  // A PIN with leading zeros: handled as a number it would shrink to 725 and hash differently.
  EXPECT_EQ(AppLockStorage::_derive(QStringLiteral("000725"), known), referenceDigest("000725", known));
}

TEST_F(AppLockTest, VerifySetTwiceAndClear) {
  run(storage().setPin(QStringLiteral("482916")));
  const QString firstSalt = secure.entries.value(lock_keys::kPinSalt);
  const QString firstHash = secure.entries.value(lock_keys::kPinHash);
  EXPECT_TRUE(run(storage().hasPin()));
  EXPECT_TRUE(run(storage().verifyPin(QStringLiteral("482916"))));
  EXPECT_FALSE(run(storage().verifyPin(QStringLiteral("482917"))));

  // The same PIN again must draw a fresh salt, so the hash changes too, and the PIN still verifies
  // against the new pair.
  run(storage().setPin(QStringLiteral("482916")));
  EXPECT_NE(secure.entries.value(lock_keys::kPinSalt), firstSalt);
  EXPECT_NE(secure.entries.value(lock_keys::kPinHash), firstHash);
  EXPECT_TRUE(run(storage().verifyPin(QStringLiteral("482916"))));

  // Fills the remaining lock entries, so that clearAll has all five to remove; the biometric entry
  // is put in by hand.
  run(storage().saveFailure(4, clock.now().addSecs(30)));
  secure.entries.insert(lock_keys::kBiometric, QStringLiteral("x"));
  secure.calls.clear();
  run(storage().clearAll());
  EXPECT_EQ(secure.calls, (QStringList{"delete:" + lock_keys::kPinHash, "delete:" + lock_keys::kPinSalt,
                                       "delete:" + lock_keys::kFailedAttempts, "delete:" + lock_keys::kLockedUntil,
                                       "delete:" + lock_keys::kBiometric}));
  EXPECT_TRUE(secure.entries.isEmpty());
  EXPECT_FALSE(run(storage().verifyPin(QStringLiteral("482916"))));
  EXPECT_FALSE(run(storage().hasPin()));
}

TEST_F(AppLockTest, ConstantTimeComparison) {
  EXPECT_TRUE(AppLockStorage::_constantTimeEquals("abc", "abc"));
  EXPECT_FALSE(AppLockStorage::_constantTimeEquals("abc", "abd"));
  // A common prefix with a different length: a loop over the shorter input alone would call these
  // equal.
  EXPECT_FALSE(AppLockStorage::_constantTimeEquals("abc", "abcd"));
  EXPECT_TRUE(AppLockStorage::_constantTimeEquals("", ""));
}

TEST(AppLockConfigTest, ExactlyTwentyTwoSixDigitPinsAreWeak) {
  QStringList weak;
  for (int n = 0; n < 1000000; ++n) {
    // Pads to six digits with zeros, so 725 becomes "000725" and the loop covers every six-digit
    // PIN.
    const QString pin = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    if (AppLockConfig::isWeakPin(pin)) weak << pin;
  }
  // The total fits ten PINs of one repeated digit plus six runs up and six down, where the zero
  // may follow the nine (567890) or come before it (098765).
  EXPECT_EQ(weak.size(), 22) << weak.join(' ').toStdString();
  for (const char* pin : {"000000", "999999", "012345", "123456", "567890", "098765", "987654", "543210"})
    EXPECT_TRUE(AppLockConfig::isWeakPin(QString::fromLatin1(pin))) << pin;
  // Near misses: 678901 and 109876 carry on past the zero, so they no longer count as runs.
  for (const char* pin : {"121212", "482916", "135790", "678901", "109876"})
    EXPECT_FALSE(AppLockConfig::isWeakPin(QString::fromLatin1(pin))) << pin;
  EXPECT_TRUE(AppLockConfig::isWeakPin(QString()));
}

TEST(AppLockConfigTest, TheLadderOfWaits) {
  // Failed attempts and the wait in seconds, with 0 for none. The fourth failure is still free and
  // the fifth costs 30 seconds.
  const std::pair<int, int> ladder[] = {{1, 0}, {4, 0}, {5, 30}, {6, 60}, {7, 120}, {8, 300}, {9, 600}};
  for (const auto& [attempts, seconds] : ladder) {
    const auto wait = AppLockConfig::lockoutFor(attempts);
    EXPECT_EQ(wait ? int(wait->count()) : 0, seconds) << attempts;
  }
}

TEST_F(AppLockTest, FailuresAndLockoutTimes) {
  const QDateTime until = clock.now().addSecs(300);
  run(storage().saveFailure(7, until));
  EXPECT_EQ(secure.entries.value(lock_keys::kFailedAttempts), QStringLiteral("7"));
  // Stored in UTC with milliseconds, so the instant survives a change of the machine's time zone
  // between two runs.
  EXPECT_EQ(secure.entries.value(lock_keys::kLockedUntil), until.toUTC().toString(Qt::ISODateWithMs));
  EXPECT_TRUE(secure.entries.value(lock_keys::kLockedUntil).endsWith(QLatin1Char('Z')));
  EXPECT_EQ(run(storage().failedAttempts()), 7);
  EXPECT_EQ(run(storage().lockoutUntil()), until);

  // A failure without a wait must remove the time left by the earlier one, while the count stays.
  run(storage().saveFailure(7, std::nullopt));
  EXPECT_FALSE(secure.entries.contains(lock_keys::kLockedUntil));
  EXPECT_EQ(run(storage().failedAttempts()), 7);

  // Written at another offset: the same instant, read in local time.
  secure.entries.insert(lock_keys::kLockedUntil, QStringLiteral("2024-03-05T13:30:00.250+03:00"));
  const auto read = run(storage().lockoutUntil());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->toMSecsSinceEpoch(),
            QDateTime::fromString("2024-03-05T10:30:00.250Z", Qt::ISODateWithMs).toMSecsSinceEpoch());
  EXPECT_EQ(read->timeSpec(), Qt::LocalTime);

  // Damaged entries never lock anybody out for good.
  secure.entries.insert(lock_keys::kLockedUntil, QStringLiteral("soon"));
  // The whole text has to be a number: "7x" counts as 0, not as 7.
  secure.entries.insert(lock_keys::kFailedAttempts, QStringLiteral("7x"));
  EXPECT_FALSE(run(storage().lockoutUntil()).has_value());
  EXPECT_EQ(run(storage().failedAttempts()), 0);

  run(storage().resetFailures());
  EXPECT_FALSE(secure.entries.contains(lock_keys::kFailedAttempts));
  EXPECT_FALSE(secure.entries.contains(lock_keys::kLockedUntil));
}

TEST_F(AppLockTest, StartsLockedWithAPinAndAsksForSetupWithout) {
  EXPECT_EQ(lock().state(), AppLockState::loading);
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
  run(storage().setPin(QStringLiteral("482916")));
  // The notifier settled on its state before the PIN was stored. Only a rebuilt one reads the
  // storage again and finds it.
  scope->invalidate(appLockProvider);
  EXPECT_EQ(lock().state(), AppLockState::loading);
  EXPECT_TRUE(waitForLock(AppLockState::locked));
  EXPECT_TRUE(lock().storageError().isEmpty());
  lock().unlock();
  EXPECT_EQ(lock().state(), AppLockState::unlocked);
}

TEST_F(AppLockTest, WithoutAWorkingStoreTheLockLivesInMemoryForTheRun) {
  // The store has to be down before the new scope is made, so that its one probe fails. The log is
  // emptied as well, because the calls are counted below.
  dropScope();
  secure.unreachable = true;
  secure.calls.clear();
  makeScope();
  // No error and no dead end: a PIN is asked for.
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
  EXPECT_TRUE(lock().storageError().isEmpty());
  EXPECT_EQ(storage().usesMemory(), true);
  run(storage().setPin(QStringLiteral("482916")));
  EXPECT_TRUE(run(storage().hasPin()));
  EXPECT_TRUE(run(storage().verifyPin(QStringLiteral("482916"))));
  EXPECT_FALSE(run(storage().verifyPin(QStringLiteral("482917"))));
  run(storage().saveFailure(5, clock.now().addSecs(30)));
  EXPECT_EQ(run(storage().failedAttempts()), 5);
  EXPECT_EQ(run(storage().lockoutUntil()), clock.now().addSecs(30));
  // One probe, and nothing of the PIN reached the store.
  EXPECT_EQ(secure.calls, QStringList{"read:probe"});
  EXPECT_TRUE(secure.entries.isEmpty());
  // Rebuilds the notifier only. The PIN in memory belongs to the storage, which lives on in the
  // scope, so the new notifier starts locked.
  scope->invalidate(appLockProvider);
  EXPECT_TRUE(waitForLock(AppLockState::locked));
  run(storage().clearAll());
  EXPECT_FALSE(run(storage().hasPin()));

  // The next run knows no PIN; with the store working again, it is used.
  run(storage().setPin(QStringLiteral("482916")));
  // Dropping the scope ends the run and takes the memory with it, so the PIN set just above is
  // lost.
  dropScope();
  secure.unreachable = false;
  makeScope();
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
  EXPECT_EQ(storage().usesMemory(), false);
  run(storage().setPin(QStringLiteral("730158")));
  EXPECT_TRUE(secure.entries.contains(lock_keys::kPinHash));
}

// A store that passed its probe and then fails: what it refused to write
// lives in memory for the run; what it could not delete is emptied, and an
// empty entry reads as none; a read it fails still reaches the caller, so a
// store that cannot be read never passes for one without a PIN.
TEST_F(AppLockTest, AStoreFailingAfterItsProbe) {
  ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
  EXPECT_EQ(storage().usesMemory(), false);

  // Every write fails from here on. The storage is already past its probe, so it is setPin itself
  // that has to notice and move to memory.
  secure.failFromCall(1, QStringLiteral("write"));
  run(storage().setPin(QStringLiteral("482916")));
  EXPECT_EQ(storage().usesMemory(), true);
  EXPECT_FALSE(secure.entries.contains(lock_keys::kPinHash));
  EXPECT_TRUE(run(storage().hasPin()));
  EXPECT_TRUE(run(storage().verifyPin(QStringLiteral("482916"))));
  EXPECT_FALSE(run(storage().verifyPin(QStringLiteral("482917"))));
  run(storage().saveFailure(3, std::nullopt));
  EXPECT_EQ(run(storage().failedAttempts()), 3);
  secure.stopFailing();

  // Deletes that fail: emptied instead; gone for this run and the next.
  run(storage().setPin(QStringLiteral("730158")));
  // The same storage returns to the store once writes work again: the new PIN's hash is among the
  // entries, not only in memory.
  EXPECT_TRUE(secure.entries.contains(lock_keys::kPinHash));
  secure.failFromCall(1, QStringLiteral("delete"));
  run(storage().clearAll());
  // The default "absent" tells an emptied entry from a missing one: the key must still be there,
  // with nothing in it.
  EXPECT_EQ(secure.entries.value(lock_keys::kPinHash, QStringLiteral("absent")), QString());
  EXPECT_FALSE(run(storage().hasPin()));
  EXPECT_EQ(run(storage().failedAttempts()), 0);
  secure.stopFailing();
  dropScope();
  makeScope();
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));

  // A read that fails is an error, not "no PIN".
  run(storage().setPin(QStringLiteral("730158")));
  // Only the next read fails. Answering false here would lead a user who has a PIN to the set-up
  // page.
  secure.failCall(1, QStringLiteral("read"));
  EXPECT_ANY_THROW(run(storage().hasPin()));
}

TEST_F(AppLockTest, LocksAgainAfterAMinuteInTheBackground) {
  using S = AppLifecycleState;
  struct Step {
    S state;
    qint64 atMs;  // after the start of the case
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    AppLockState from;
    AppLockState expected;
  };
  // The limit is inclusive: 60 seconds lock, 59 do not. In "first departure counts" the time since
  // paused is only 40 seconds but 70 since hidden, so a second departure must not restart the
  // count. A clock set back gives a negative absence, and that locks too.
  const Case cases[] = {
      {"hidden 59 s", {{S::hidden, 0}, {S::resumed, 59000}}, AppLockState::unlocked, AppLockState::unlocked},
      {"hidden 60 s", {{S::hidden, 0}, {S::resumed, 60000}}, AppLockState::unlocked, AppLockState::locked},
      {"first departure counts",
       {{S::hidden, 0}, {S::paused, 30000}, {S::resumed, 70000}},
       AppLockState::unlocked,
       AppLockState::locked},
      {"inactive is not away",
       {{S::inactive, 0}, {S::resumed, 120000}},
       AppLockState::unlocked,
       AppLockState::unlocked},
      {"resumed alone", {{S::resumed, 120000}}, AppLockState::unlocked, AppLockState::unlocked},
      {"clock set back", {{S::hidden, 0}, {S::resumed, -3600000}}, AppLockState::unlocked, AppLockState::locked},
      {"needs setup stays", {{S::hidden, 0}, {S::resumed, 120000}}, AppLockState::needsSetup, AppLockState::needsSetup},
  };
  ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No PIN is ever stored in this test, so a fresh notifier settles on needsSetup and unlock()
    // is what brings it to the unlocked state.
    if (c.from == AppLockState::unlocked) lock().unlock();
    ASSERT_EQ(lock().state(), c.from);
    const QDateTime start = clock.now();
    for (const Step& step : c.steps) {
      clock.set(start.addMSecs(step.atMs));
      lifecycle().report(step.state);
    }
    EXPECT_EQ(lock().state(), c.expected);
    lifecycle().report(S::resumed);
    // An hour past the start of this case, so the next one begins at a later time even after the
    // case that sets the clock back.
    clock.set(start.addSecs(3600));
    if (c.expected == AppLockState::locked) {
      // The state goes back to the start of the next case.
      scope->invalidate(appLockProvider);
      ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
    }
  }
}

}  // namespace
