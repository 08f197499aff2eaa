#pragma once

// Conversions over the local database: the conversions DAO for the rows and
// the outbox DAO for the queued change, both in one transaction per write.

#include "core/database/app_database.h"
#include "core/database/daos/conversions_dao.h"
#include "core/database/daos/sync_dao.h"
#include "features/conversions/domain/conversion_repository.h"

namespace korvane {

class ConversionRepositoryImpl final : public ConversionRepository {
 public:
  ConversionRepositoryImpl(AppDatabase& db, ConversionsDao& conversionsDao, SyncDao& syncDao)
      : m_db(db), m_conversionsDao(conversionsDao), m_syncDao(syncDao) {}

  Stream<std::vector<Conversion>> watchByProject(const QString& projectId) const override;

  QFuture<void> addConversion(const Conversion& conversion) const override;
  QFuture<void> updateConversion(const Conversion& conversion) const override;
  QFuture<void> deleteConversion(const QString& id) const override;

 private:
  AppDatabase& m_db;
  ConversionsDao& m_conversionsDao;
  SyncDao& m_syncDao;
};

}  // namespace korvane
