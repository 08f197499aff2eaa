// The secure store against a real keychain service. The round trip runs in a
// copy of this test program inside a private session bus with its own keyring
// daemon, so that nothing of the user's is touched and the bus going away
// ends only that copy.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "host_api/native_channels.h"
#include "plugins/secure_storage_plugin.h"
#include "support/qtry.h"
#include "support/temp_dir.h"

namespace korvane::host {
namespace {

constexpr const char* kInsideSession = "KORVANE_KEYCHAIN_SESSION";

class KeychainTest : public test::TempDirTest {};

TEST_F(KeychainTest, WritesReadsAndDeletesAndAMissingEntryReadsAsNoValue) {
  const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
  const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
  if (runSession.isEmpty() || keyring.isEmpty() || dbusSend.isEmpty()) {
    GTEST_SKIP() << "no session bus or keyring daemon here";
  }
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("runtime")));
  QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), m_dir.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
  env.insert(QString::fromLatin1(kInsideSession), QStringLiteral("1"));
  QProcess session;
  session.setProcessEnvironment(env);
  session.start(runSession, {QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                             QStringLiteral("printf test-password | \"$1\" --unlock --components=secrets >/dev/null && "
                                            "exec \"$0\" --gtest_filter=KeychainSessionTest.*"),
                             QCoreApplication::applicationFilePath(), keyring});
  ASSERT_TRUE(session.waitForFinished(60000));
  const QByteArray output = session.readAllStandardOutput();
  EXPECT_EQ(session.exitCode(), 0) << output.toStdString() << session.readAllStandardError().toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Runs only inside the private session made above, and exists only there
// (registered below), so that no ordinary run lists it as skipped.
class KeychainSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QTRY_VERIFY_WITH_TIMEOUT(secretServiceOnBus(), 15000);
    m_registrar.name = QStringLiteral("test");
    m_registrar.messenger = &m_messenger;
    registerSecureStoragePlugin(&m_registrar);
  }

  // Whether the keyring daemon has taken its name on the bus.
  static bool secretServiceOnBus() {
    QProcess ask;
    ask.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
               QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
  }

  QVariant call(const QString& method, const ChannelArguments& arguments) {
    QFuture<QVariant> future = m_messenger.invoke(channels::kSecureStorage, method, arguments);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000); }();
    return future.result();
  }

  MethodChannelRegistry m_messenger;
  PluginRegistrar m_registrar;
};

class KeychainSessionRoundTrip : public KeychainSessionTest {
 public:
  void TestBody() override;
};

[[maybe_unused]] const bool kRoundTripRegistered = [] {
  if (qEnvironmentVariable(kInsideSession) != QStringLiteral("1")) return false;
  ::testing::RegisterTest("KeychainSessionTest", "RoundTrip", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> KeychainSessionTest* { return new KeychainSessionRoundTrip; });
  return true;
}();

void KeychainSessionRoundTrip::TestBody() {
  const QString key = QStringLiteral("korvane.lock_pin_hash");
  EXPECT_FALSE(call(channels::kSecureRead, {{channels::kArgKey, key}}).isValid());
  call(channels::kSecureWrite, {{channels::kArgKey, key}, {channels::kArgValue, QStringLiteral("قيمة-1")}});
  EXPECT_EQ(call(channels::kSecureRead, {{channels::kArgKey, key}}).toString(), QStringLiteral("قيمة-1"));
  call(channels::kSecureDelete, {{channels::kArgKey, key}});
  EXPECT_FALSE(call(channels::kSecureRead, {{channels::kArgKey, key}}).isValid());
  // Deleting what is not there is not a failure.
  EXPECT_FALSE(call(channels::kSecureDelete, {{channels::kArgKey, key}}).isValid());
}

}  // namespace
}  // namespace korvane::host
