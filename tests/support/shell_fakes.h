#pragma once

// The fakes that the shell and page tests install by override in a provider
// scope, before its first read: the in-memory sign-in and lock notifiers,
// sync scheduler and rejected messages, and the database file path. Projects,
// workshops and suppliers are real: seedProject, seedWorkshop and putSupplier
// write them into that database, where their providers read them. The fakes
// must outlive the scope.

#include <QString>

#include "core/state/provider_scope.h"
#include "core/sync/sync_scheduler.h"
#include "features/suppliers/domain/supplier.h"
#include "features/workshops/domain/workshop.h"
#include "support/in_memory_auth.h"
#include "support/in_memory_records.h"
#include "support/in_memory_sync.h"

namespace korvane::test {

class ShellFakes {
 public:
  // Installs every fake in `scope`; the database lives in `databasePath`.
  void install(ProviderScope& scope, const QString& databasePath);

  // The instances the scope hands out now (built on first use).
  InMemoryAuthNotifier& auth(ProviderScope& scope);
  InMemoryAppLockNotifier& lock(ProviderScope& scope);
  InMemorySyncScheduler& scheduler(ProviderScope& scope);
  SyncRejectedMessages& rejectedMessages(ProviderScope& scope);
  // Writes an active project of type "هيكل" with this id and name into the
  // scope's database and waits for the commit.
  static void seedProject(ProviderScope& scope, const QString& id, const QString& name);

  // Writes the workshop's row (and a row for its project when there is none)
  // into the scope's database and waits for the commit.
  static void seedWorkshop(ProviderScope& scope, const Workshop& workshop);
  // Waits until the jobs queued on the scope's database so far have run and
  // their answers (live query results) have been delivered.
  static void awaitDatabase(ProviderScope& scope);

  // Writes the supplier's row (and a row for its project when there is none)
  // into the scope's database and waits for the commit.
  static void putSupplier(ProviderScope& scope, const Supplier& supplier);

 private:
  InMemoryAuthNotifier* m_auth = nullptr;
  InMemoryAppLockNotifier* m_lock = nullptr;
  InMemorySyncScheduler* m_scheduler = nullptr;
};

}  // namespace korvane::test
