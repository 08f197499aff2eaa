// The native plugins through their channels: the save dialog, the secure
// store, connectivity and local authentication.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QNetworkInformation>
#include <QTest>
#include <QWidget>

#include "host_api/native_channels.h"
#include "plugins/connectivity_plugin.h"
#include "plugins/file_selector_plugin.h"
#include "plugins/local_auth_plugin.h"
#include "plugins/secure_storage_plugin.h"
#include "support/qtry.h"
#include "support/temp_dir.h"

namespace korvane::host {
namespace {

// The error a finished future carries, or nothing.
std::optional<ChannelError> errorOf(QFuture<QVariant> future) {
  try {
    // An exception stored in the future is thrown again here or by result(), so both calls stand
    // inside the try block.
    future.waitForFinished();
    (void)future.result();
  } catch (const ChannelError& error) {
    return error;
  }
  // A future that finished with a value, even an invalid QVariant, carries no error.
  return std::nullopt;
}

// Holds a messenger, a view and a registrar without an engine, so each test registers just the
// plugin it needs and calls it through its channel as the application would.
class PluginsTest : public test::TempDirTest {
 protected:
  // Fills in the registrar on request, so registration gets pointers to members of this fixture
  // that stay valid for the whole test.
  PluginRegistrar* registrar() {
    m_registrar.name = QStringLiteral("test");
    m_registrar.messenger = &m_messenger;
    m_registrar.view = &m_view;
    return &m_registrar;
  }

  static QFileDialog* openDialog() {
    // The plugin keeps its dialog to itself, so it is looked up among the application's windows.
    // Hidden dialogs are skipped, so one closed in an earlier round is not taken for the new one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  QFuture<QVariant> askForSavePath(const QString& label, const QString& extension, const QString& name) {
    // The arguments have the nested form that the channel expects: a list of groups, each a map
    // with a label and a list of extensions. This list holds a single group.
    const QVariantMap group{{channels::kArgTypeGroupLabel, label},
                            {channels::kArgTypeGroupExtensions, QStringList{extension}}};
    return m_messenger.invoke(
        channels::kFileSelector, channels::kGetSavePath,
        {{channels::kArgAcceptedTypeGroups, QVariantList{group}}, {channels::kArgSuggestedName, name}});
  }

  // Members are destroyed in reverse order, so the registrar goes before the view and the
  // messenger it points to.
  MethodChannelRegistry m_messenger;
  QWidget m_view;
  PluginRegistrar m_registrar;
};

TEST_F(PluginsTest, TheSaveDialogOffersOneTypeGroupAndTheSuggestedNameAndAnswersTheChosenPath) {
  m_view.show();
  registerFileSelectorPlugin(registrar());
  QFuture<QVariant> future = askForSavePath(QStringLiteral("PDF"), QStringLiteral("pdf"), QStringLiteral("تقرير.pdf"));
  // The request returns before the user has chosen, so the event loop has to run until the dialog
  // is visible.
  QTRY_VERIFY(openDialog() != nullptr);
  QFileDialog* dialog = openDialog();
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("PDF (*.pdf)")}));
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  ASSERT_FALSE(dialog->selectedFiles().isEmpty());
  EXPECT_TRUE(dialog->selectedFiles().first().endsWith(QStringLiteral("/تقرير.pdf")));
  // The answer must wait for the user: an open dialog leaves the future pending.
  EXPECT_FALSE(future.isFinished());

  const QString chosen = path(QStringLiteral("report.pdf"));
  dialog->selectFile(chosen);
  // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
  // QFileDialog's own handling still runs.
  static_cast<QDialog*>(dialog)->accept();
  QTRY_VERIFY(future.isFinished());
  EXPECT_EQ(future.result().toString(), chosen);
}

TEST_F(PluginsTest, CancellingTheSaveDialogAnswersNothing) {
  m_view.show();
  registerFileSelectorPlugin(registrar());
  QFuture<QVariant> future =
      askForSavePath(QStringLiteral("Excel / CSV"), QStringLiteral("csv"), QStringLiteral("../../elsewhere/list.csv"));
  QTRY_VERIFY(openDialog() != nullptr);
  // A suggested name is only a name: the folders in it are dropped.
  EXPECT_EQ(QFileInfo(openDialog()->selectedFiles().value(0)).fileName(), QStringLiteral("list.csv"));
  EXPECT_FALSE(openDialog()->selectedFiles().value(0).contains(QStringLiteral("elsewhere")));
  openDialog()->reject();
  QTRY_VERIFY(future.isFinished());
  // Cancelling is a normal answer without a value; had the plugin reported an error, result()
  // would throw here.
  EXPECT_FALSE(future.result().isValid());
}

TEST_F(PluginsTest, TheSaveDialogOpensInTheUsersDocumentsNotTheWorkingFolder) {
  // HOME, XDG_CONFIG_HOME and the working folder belong to the whole process, so they are saved
  // here and put back after the loop.
  const QByteArray home = qgetenv("HOME");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const QString working = QDir::currentPath();
  const struct {
    const char* name;
    bool hasDocuments;
    QString expected;  // under the user's home
  } cases[] = {{"with a Documents folder", true, "Documents"}, {"without one", false, ""}};
  m_view.show();
  registerFileSelectorPlugin(registrar());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round has a home of its own, so the Documents folder made in the first round cannot be
    // found in the second.
    const QString user = path(QStringLiteral("home-%1").arg(c.hasDocuments));
    QDir().mkpath(user + "/.config");
    if (c.hasDocuments) QDir().mkpath(user + "/Documents");
    QDir().mkpath(path("program"));
    // The environment has to be in place before the dialog is requested, since the user's folders
    // are derived from it.
    qputenv("HOME", QFile::encodeName(user));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(user + "/.config"));
    // The working folder is neither of the expected folders, so a dialog that merely opens there
    // fails the test.
    QDir::setCurrent(path("program"));
    QFuture<QVariant> future = askForSavePath(QStringLiteral("PDF"), QStringLiteral("pdf"), QStringLiteral("كشف.pdf"));
    QTRY_VERIFY(openDialog() != nullptr);
    // For the case without Documents the joined path ends in a slash, and cleanPath removes it so
    // that the comparison holds.
    const QString folder = QDir::cleanPath(user + "/" + c.expected);
    EXPECT_EQ(QDir::cleanPath(openDialog()->directory().absolutePath()), folder);
    EXPECT_EQ(openDialog()->selectedFiles().value(0), folder + QStringLiteral("/كشف.pdf"));
    // The dialog is closed and its future finished before the next round, so that openDialog
    // cannot find the old one.
    openDialog()->reject();
    QTRY_VERIFY(future.isFinished());
  }
  QDir::setCurrent(working);
  qputenv("HOME", home);
  // A null array means the variable was not set, which is different from set but empty, so it is
  // removed again instead of being set to "".
  if (config.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", config);
}

TEST_F(PluginsTest, LocalAuthenticationIsNotAvailable) {
  registerLocalAuthPlugin(registrar());
  QFuture<QVariant> supported = m_messenger.invoke(channels::kLocalAuth, channels::kIsDeviceSupported);
  QFuture<QVariant> biometrics = m_messenger.invoke(channels::kLocalAuth, channels::kGetAvailableBiometrics);
  // result() blocks this thread and runs no event loop, so the plugin has to answer without
  // needing one.
  EXPECT_EQ(supported.result(), QVariant(false));
  EXPECT_TRUE(biometrics.result().toStringList().isEmpty());
  const auto error = errorOf(m_messenger.invoke(channels::kLocalAuth, channels::kAuthenticate,
                                                {{channels::kArgLocalizedReason, QStringLiteral("قم بالمصادقة")}}));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), channels::kNotAvailable);
}

TEST_F(PluginsTest, TheSecureStoreRefusesAnEmptyKey) {
  registerSecureStoragePlugin(registrar());
  for (const QString& method : {channels::kSecureRead, channels::kSecureWrite, channels::kSecureDelete}) {
    // Only a value is sent, so the key is absent altogether; that is refused with the same code
    // for reading, writing and deleting.
    const auto error = errorOf(m_messenger.invoke(channels::kSecureStorage, method, {{channels::kArgValue, 1}}));
    ASSERT_TRUE(error.has_value()) << method.toStdString();
    EXPECT_EQ(error->code(), channels::kInvalidArguments);
  }
}

TEST_F(PluginsTest, ASecureStoreWithoutBackendIsAnErrorNotAnEmptyValue) {
  // No session bus, so no keychain service can be reached.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(path(QStringLiteral("no-bus"))));
  registerSecureStoragePlugin(registrar());
  QFuture<QVariant> read = m_messenger.invoke(channels::kSecureStorage, channels::kSecureRead,
                                              {{channels::kArgKey, QStringLiteral("korvane.access_token")}});
  // Polls with the event loop running, because errorOf would block this thread while the answer
  // may still depend on its events.
  QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), 30000);
  const auto error = errorOf(read);
  ASSERT_TRUE(error.has_value());
  // A caller must be able to tell a store that cannot be reached from an entry that does not
  // exist, which reads as an invalid value.
  EXPECT_EQ(error->code(), channels::kSecureStorageError);
}

TEST_F(PluginsTest, ConnectivityReadsReachabilityOrReportsThatItCannot) {
  registerConnectivityPlugin(registrar());
  QFuture<QVariant> check = m_messenger.invoke(channels::kConnectivity, channels::kConnectivityCheck);
  const QNetworkInformation* information = QNetworkInformation::instance();
  // The expectation is worked out from the machine's current network state with the same rule that
  // host_rules_test.cpp checks, so the test holds online, offline and without a network backend.
  const QStringList expected = information != nullptr
                                   ? connectivityReading(information->reachability(), information->transportMedium())
                                   : QStringList();
  // An empty reading covers two cases, no QNetworkInformation instance and Unknown reachability,
  // and both must give an error instead of an empty list.
  if (expected.isEmpty()) {
    const auto error = errorOf(check);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), channels::kNotAvailable);
  } else {
    EXPECT_EQ(check.result().toStringList(), expected);
  }

  // Listening starts and stops cleanly; a missing channel says so.
  EventSubscription subscription = m_messenger.listen(channels::kConnectivityChanges, [](const QVariant&) {});
  subscription.cancel();
  // Declared before the subscription whose callback refers to it, so it outlives that callback.
  std::optional<QString> missing;
  EventSubscription none = m_messenger.listen(
      QStringLiteral("korvane/unknown"), [](const QVariant&) {},
      [&missing](const ChannelError& error) { missing = error.code(); });
  // No event loop runs in between, so the error has to be delivered during listen() itself.
  EXPECT_EQ(missing, std::optional<QString>(kChannelNotFound));
}

}  // namespace
}  // namespace korvane::host
