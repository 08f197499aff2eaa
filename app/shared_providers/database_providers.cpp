/*
 * Opens the database on the configured path and makes one provider for each DAO. Reading a DAO
 * reads the database, which reads the path, so a path override must come before either.
 */
#include "shared_providers/database_providers.h"

namespace korvane {

const Provider<QString> databaseFilePathProvider{"databaseFilePathProvider",
                                                 [](ProviderRef&) { return std::make_unique<QString>(); }};

const Provider<AppDatabase> databaseProvider{"databaseProvider", [](ProviderRef& ref) {
                                               const QString path = ref.scope().read(databaseFilePathProvider);
                                               auto db = path.isEmpty() ? std::make_unique<AppDatabase>()
                                                                        : std::make_unique<AppDatabase>(path);
                                               // The unique_ptr is handed over on return, so the
                                               // closing callback keeps the plain address.
                                               AppDatabase* raw = db.get();
                                               ref.onDispose([raw] { raw->close(); });
                                               return db;
                                             }};

// For SyncDao and syncDao this defines syncDaoProvider, which passes itself on so that it can be
// invalidated with the database.
#define KORVANE_DAO_PROVIDER(Class, getter)  \
  const DaoProvider<Class> getter##Provider{ \
      #getter "Provider",                    \
      [](ProviderRef& ref) { return detail::daoOfDatabase<Class>(ref, getter##Provider, &AppDatabase::getter); }};
KORVANE_ALL_DAOS(KORVANE_DAO_PROVIDER)
#undef KORVANE_DAO_PROVIDER

}  // namespace korvane
