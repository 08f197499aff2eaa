#pragma once

// The database and its DAOs in the application-wide provider scope. All are
// kept alive for the whole run:
//   AppDatabase& db = scope.read(databaseProvider);
//   SyncDao& sync = scope.read(syncDaoProvider);
// A DAO provider hands out the DAO of the current database object, and is
// rebuilt when databaseProvider is invalidated.

#include <QString>

#include <functional>

#include "core/database/app_database.h"
#include "core/database/daos/conversions_dao.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/daos/projects_dao.h"
#include "core/database/daos/statements_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/sync_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "core/state/provider_scope.h"

namespace korvane {

template <typename Dao>
using DaoProvider = Provider<std::reference_wrapper<Dao>>;

// The file of the database: empty means the Documents file. Tests and tools
// point it elsewhere with ProviderScope::overrideWithValue before the
// database is first read.
extern const Provider<QString> databaseFilePathProvider;

// Creates AppDatabase on the file of databaseFilePathProvider; closes it when
// disposed.
extern const Provider<AppDatabase> databaseProvider;

extern const DaoProvider<ProjectsDao> projectsDaoProvider;
extern const DaoProvider<WorkshopsDao> workshopsDaoProvider;
extern const DaoProvider<SuppliersDao> suppliersDaoProvider;
extern const DaoProvider<PaymentsDao> paymentsDaoProvider;
extern const DaoProvider<StatementsDao> statementsDaoProvider;
extern const DaoProvider<ConversionsDao> conversionsDaoProvider;
extern const DaoProvider<SyncDao> syncDaoProvider;

namespace detail {
// Makes a DAO provider follow databaseProvider: invalidating the database
// invalidates the DAO provider too.
template <typename Dao>
std::unique_ptr<std::reference_wrapper<Dao>> daoOfDatabase(ProviderRef& ref, const DaoProvider<Dao>& self,
                                                           Dao& (AppDatabase::*getter)()) {
  ProviderScope& scope = ref.scope();
  AppDatabase& db = scope.read(databaseProvider);
  auto connection = QObject::connect(&scope, &ProviderScope::invalidated, &scope, [&scope, &self](const void* which) {
    if (which == &databaseProvider) scope.invalidate(self);
  });
  ref.onDispose([connection] { QObject::disconnect(connection); });
  return std::make_unique<std::reference_wrapper<Dao>>((db.*getter)());
}
}  // namespace detail

}  // namespace korvane
