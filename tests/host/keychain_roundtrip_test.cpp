// The secure store against a real keychain service: a private session bus
// with its own keyring daemon, so that nothing of the user's is touched.

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "host_api/native_channels.h"
#include "plugins/secure_storage_plugin.h"
#include "support/temp_dir.h"

namespace korvane::host {
namespace {

class KeychainTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (busDaemon.isEmpty() || keyring.isEmpty() || dbusSend.isEmpty()) {
      GTEST_SKIP() << "no session bus or keyring daemon here";
    }

    m_bus.start(busDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(m_bus.waitForStarted());
    ASSERT_TRUE(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));

    m_keyring.start(keyring, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                              QStringLiteral("--components=secrets")});
    ASSERT_TRUE(m_keyring.waitForStarted());
    m_keyring.write("test-password");
    m_keyring.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(secretServiceOnBus(dbusSend), 15000);

    m_registrar.name = QStringLiteral("test");
    m_registrar.messenger = &m_messenger;
    registerSecureStoragePlugin(&m_registrar);
  }

  // Whether the keyring daemon has taken its name on the private bus.
  static bool secretServiceOnBus(const QString& dbusSend) {
    QProcess ask;
    ask.start(dbusSend, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                         QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
  }

  void TearDown() override {
    for (QProcess* process : {&m_keyring, &m_bus}) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
  }

  QVariant call(const QString& method, const ChannelArguments& arguments) {
    QFuture<QVariant> future = m_messenger.invoke(channels::kSecureStorage, method, arguments);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000); }();
    return future.result();
  }

  QProcess m_bus;
  QProcess m_keyring;
  MethodChannelRegistry m_messenger;
  PluginRegistrar m_registrar;
};

TEST_F(KeychainTest, WritesReadsAndDeletesAndAMissingEntryReadsAsNoValue) {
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
