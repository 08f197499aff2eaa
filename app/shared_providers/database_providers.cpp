#include "shared_providers/database_providers.h"

namespace korvane {

namespace {
QString& filePathOverride() {
  static QString path;
  return path;
}
}  // namespace

void setDatabaseFilePathOverride(const QString& path) { filePathOverride() = path; }

const Provider<AppDatabase> databaseProvider{
    "databaseProvider", [](ProviderRef& ref) {
      const QString path = filePathOverride();
      auto db = path.isEmpty() ? std::make_unique<AppDatabase>() : std::make_unique<AppDatabase>(path);
      AppDatabase* raw = db.get();
      ref.onDispose([raw] { raw->close(); });
      return db;
    }};

const DaoProvider<SyncDao> syncDaoProvider{"syncDaoProvider", [](ProviderRef& ref) {
                                             return detail::daoOfDatabase<SyncDao>(ref, syncDaoProvider,
                                                                                   &AppDatabase::syncDao);
                                           }};

}  // namespace korvane
