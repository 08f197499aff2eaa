/*
 * Puts fakes into a provider scope and seeds its real database. The builders given to the scope
 * run when a provider is read; each hands ownership to the scope and keeps a raw pointer, which
 * the accessors return after reading the provider. The seeding methods run a transaction and block
 * until it has finished, with events delivered meanwhile.
 */
#include "support/shell_fakes.h"

#include "core/database/tx.h"
#include "features/auth/data/auth_providers.h"
#include "features/suppliers/data/supplier_model.h"
#include "features/sync/data/sync_providers.h"
#include "features/workshops/data/workshop_model.h"
#include "shared_providers/database_providers.h"
#include "support/event_loop.h"

namespace korvane::test {

void ShellFakes::install(ProviderScope& scope, const QString& databasePath) {
  scope.overrideWithValue(databaseFilePathProvider, databasePath);
  scope.overrideProvider(authProvider, [this](ProviderRef& ref) -> std::unique_ptr<AuthNotifier> {
    auto notifier = std::make_unique<InMemoryAuthNotifier>();
    // The callback runs long after this builder has returned, so it keeps the scope's address and
    // not `ref`.
    ProviderScope* owner = &ref.scope();
    // As in production: signing out deletes the PIN, so the lock is built anew.
    notifier->setAfterLogout([owner] { owner->invalidate(appLockProvider); });
    // Taken before ownership moves to the scope. The pointer is valid only while the scope keeps
    // this instance, and a rebuild replaces it.
    m_auth = notifier.get();
    return notifier;
  });
  scope.overrideProvider(appLockProvider, [this](ProviderRef&) -> std::unique_ptr<AppLockNotifier> {
    auto notifier = std::make_unique<InMemoryAppLockNotifier>();
    m_lock = notifier.get();
    return notifier;
  });
  scope.overrideProvider(syncSchedulerProvider, [this](ProviderRef& ref) -> std::unique_ptr<SyncScheduler> {
    // Reading authProvider here builds the sign-in fake if needed, so the scheduler follows the
    // same notifier that auth() returns.
    auto scheduler = std::make_unique<InMemorySyncScheduler>(ref.scope().read(authProvider));
    m_scheduler = scheduler.get();
    return scheduler;
  });
}

void ShellFakes::putSupplier(ProviderScope& scope, const Supplier& supplier) {
  await(scope.read(databaseProvider).transaction([supplier](Tx& tx) {
    // Looked up in the same transaction as the inserts: of two suppliers for project "p1", the
    // first brings the project row along and the second finds it. The project row goes in before
    // the supplier that refers to it.
    const bool hasProject =
        tx.scalar<qint64>("SELECT 1 FROM \"projects\" WHERE \"id\" = ?", supplier.projectId).has_value();
    if (!hasProject) {
      tx.insert(ProjectsTableCompanion::insert({.id = supplier.projectId,
                                                .name = QStringLiteral("مشروع"),
                                                .type = QStringLiteral("هيكل"),
                                                .createdAt = supplier.createdAt,
                                                .updatedAt = supplier.updatedAt}));
    }
    tx.insert(SupplierModel::toInsertCompanion(supplier));
  }));
  awaitDatabase(scope);
}

void ShellFakes::seedWorkshop(ProviderScope& scope, const Workshop& workshop) {
  await(scope.read(databaseProvider).transaction([workshop](Tx& tx) {
    // As in putSupplier, a missing project is written first, with the workshop's own timestamps,
    // and both rows are committed together or not at all.
    const bool hasProject =
        tx.scalar<qint64>("SELECT 1 FROM \"projects\" WHERE \"id\" = ?", workshop.projectId).has_value();
    if (!hasProject) {
      tx.insert(ProjectsTableCompanion::insert({.id = workshop.projectId,
                                                .name = QStringLiteral("مشروع"),
                                                .type = QStringLiteral("هيكل"),
                                                .createdAt = workshop.createdAt,
                                                .updatedAt = workshop.updatedAt}));
    }
    tx.insert(WorkshopModel::toInsertCompanion(workshop));
  }));
  awaitDatabase(scope);
}

void ShellFakes::awaitDatabase(ProviderScope& scope) {
  // The empty job is there only to be waited for: once it has finished, the jobs queued before it
  // have run. settle then delivers what they posted.
  await(scope.read(databaseProvider).run([](Tx&) {}));
  settle();
}

InMemoryAuthNotifier& ShellFakes::auth(ProviderScope& scope) {
  scope.read(authProvider);
  return *m_auth;
}

InMemoryAppLockNotifier& ShellFakes::lock(ProviderScope& scope) {
  // The read must come first: after a sign-out has invalidated the provider, it builds the new
  // lock and updates m_lock. A reference obtained before that should be fetched again.
  scope.read(appLockProvider);
  return *m_lock;
}

InMemorySyncScheduler& ShellFakes::scheduler(ProviderScope& scope) {
  scope.read(syncSchedulerProvider);
  return *m_scheduler;
}

void ShellFakes::seedProject(ProviderScope& scope, const QString& id, const QString& name) {
  // Taken once, so both timestamps of the row are equal.
  const QDateTime now = QDateTime::currentDateTime();
  // Inserts without looking for an existing row, and returns without awaitDatabase; a test that
  // needs live queries to have caught up calls that itself.
  await(scope.read(databaseProvider).transaction([=](Tx& tx) {
    tx.insert(ProjectsTableCompanion::insert(
        {.id = id, .name = name, .type = QStringLiteral("هيكل"), .createdAt = now, .updatedAt = now}));
  }));
}

SyncRejectedMessages& ShellFakes::rejectedMessages(ProviderScope& scope) {
  return scope.read(syncRejectedMessagesProvider);
}

}  // namespace korvane::test
