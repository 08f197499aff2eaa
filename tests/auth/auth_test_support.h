#pragma once

// A provider scope with the real sign-in, lock and option-list providers,
// pointed at a server stand-in on a free port (with the two test users), a
// secure store of fakes, a database and support folder in a temporary
// folder and a clock the test sets.

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

#include "core/database/app_database.h"
#include "core/network/network_providers.h"
#include "core/state/provider_scope.h"
#include "features/auth/data/auth_providers.h"
#include "network/network_test_support.h"
#include "rules/qt_printers.h"
#include "server_standin/standin_endpoints.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/platform_providers.h"
#include "support/event_loop.h"
#include "support/manual_clock.h"

namespace korvane::test {

inline const QString kRana = QStringLiteral("rana");
inline const QString kRanaPassword = QStringLiteral("kalimat-sirr");
inline const QString kOmar = QStringLiteral("omar");
inline const QString kOmarPassword = QStringLiteral("sirr-omar-2");

class AuthScopeTest : public ::testing::Test {
 protected:
  AuthScopeTest() {
    standin::addTestUsers(server);
    server.start();
    makeScope();
  }
  ~AuthScopeTest() override { dropScope(); }

  // A new run of the application over the same store, files and server.
  void makeScope() {
    scope = std::make_unique<ProviderScope>();
    scope->overrideWithValue(channelRegistryProvider, &channels);
    pointAtTheTestWorld(*scope);
  }
  // The server stand-in, the temporary folder and the test's clock.
  void pointAtTheTestWorld(ProviderScope& target) {
    target.overrideWithValue(apiConfigProvider, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
    target.overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.sqlite")));
    target.overrideWithValue(appSupportFolderProvider, folder.path());
    target.overrideWithValue(clockProvider, &clock);
  }
  void dropScope() {
    scope.reset();
    settle();
  }

  AuthNotifier& auth() { return scope->read(authProvider); }
  AppLockNotifier& lock() { return scope->read(appLockProvider); }
  AppDatabase& db() { return scope->read(databaseProvider); }

  // Waits until the notifier's state satisfies `done`.
  template <typename N, typename F>
  static bool waitFor(N& notifier, F done) {
    return QTest::qWaitFor([&] { return done(notifier.state()); }, 10000);
  }
  bool waitForLock(AppLockState state) {
    return QTest::qWaitFor([&] { return lock().state() == state; }, 10000);
  }
  bool waitForAuth(AuthStatus status) {
    return QTest::qWaitFor(
        [&] {
          const auto& s = auth().state();
          return !s.isLoading() && !s.hasError() && s.value() == status;
        },
        10000);
  }

  void login(const QString& username, const QString& password) { run(auth().login(password, username)); }

  standin::StandinServer server;
  host::MethodChannelRegistry channels;
  FakeSecureStore secure{channels};
  QTemporaryDir folder;
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
  std::unique_ptr<ProviderScope> scope;
};

}  // namespace korvane::test
