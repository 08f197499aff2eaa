#include "support/shell_fakes.h"

#include "features/projects/data/project_data_providers.h"
#include "shared_providers/auth_providers.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/record_providers.h"
#include "shared_providers/sync_providers.h"
#include "support/event_loop.h"

namespace korvane::test {

void ShellFakes::install(ProviderScope& scope, const QString& databasePath) {
  scope.overrideWithValue(databaseFilePathProvider, databasePath);
  scope.overrideProvider(authProvider, [this](ProviderRef& ref) -> std::unique_ptr<AuthNotifier> {
    auto notifier = std::make_unique<InMemoryAuthNotifier>();
    ProviderScope* owner = &ref.scope();
    // As in production: signing out deletes the PIN, so the lock is built anew.
    notifier->setAfterLogout([owner] { owner->invalidate(appLockProvider); });
    m_auth = notifier.get();
    return notifier;
  });
  scope.overrideProvider(appLockProvider, [this](ProviderRef&) -> std::unique_ptr<AppLockNotifier> {
    auto notifier = std::make_unique<InMemoryAppLockNotifier>();
    m_lock = notifier.get();
    return notifier;
  });
  scope.overrideProvider(syncSchedulerProvider, [this](ProviderRef& ref) -> std::unique_ptr<SyncScheduler> {
    auto scheduler = std::make_unique<InMemorySyncScheduler>(ref.scope().read(authProvider));
    m_scheduler = scheduler.get();
    return scheduler;
  });
  installRecords(scope, workshopByIdProvider, workshops);
  installRecords(scope, supplierByIdProvider, suppliers);
}

InMemoryAuthNotifier& ShellFakes::auth(ProviderScope& scope) {
  scope.read(authProvider);
  return *m_auth;
}

InMemoryAppLockNotifier& ShellFakes::lock(ProviderScope& scope) {
  scope.read(appLockProvider);
  return *m_lock;
}

InMemorySyncScheduler& ShellFakes::scheduler(ProviderScope& scope) {
  scope.read(syncSchedulerProvider);
  return *m_scheduler;
}

void ShellFakes::seedProject(ProviderScope& scope, const QString& id, const QString& name) {
  const QDateTime now = QDateTime::currentDateTime();
  await(scope.read(databaseProvider).transaction([=](Tx& tx) {
    tx.insert(ProjectsTableCompanion::insert(
        {.id = id, .name = name, .type = QStringLiteral("هيكل"), .createdAt = now, .updatedAt = now}));
  }));
}

SyncRejectedMessages& ShellFakes::rejectedMessages(ProviderScope& scope) {
  return scope.read(syncRejectedMessagesProvider);
}

}  // namespace korvane::test
