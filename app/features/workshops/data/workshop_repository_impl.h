#pragma once

// Workshops and contract items over the local database: the workshops DAO
// for the rows and the outbox DAO for the queued change, both in one
// transaction per write.

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

class WorkshopRepositoryImpl final : public WorkshopRepository {
 public:
  WorkshopRepositoryImpl(AppDatabase& db, WorkshopsDao& workshopsDao, SyncDao& syncDao)
      : m_db(db), m_workshopsDao(workshopsDao), m_syncDao(syncDao) {}

  Stream<std::vector<Workshop>> watchByProject(const QString& projectId) const override;
  QFuture<std::vector<Workshop>> getByProject(const QString& projectId) const override;
  Stream<std::optional<Workshop>> watchById(const QString& id) const override;
  Stream<std::vector<ContractItem>> watchContractItems(const QString& workshopId) const override;
  QFuture<bool> isPushed(const QString& workshopId) const override;

  QFuture<void> addWorkshop(const Workshop& workshop) const override;
  QFuture<void> updateWorkshop(const Workshop& workshop) const override;
  QFuture<void> deleteWorkshop(const QString& id) const override;

  QFuture<void> addContractItem(const ContractItem& item) const override;
  QFuture<void> updateContractItem(const ContractItem& item) const override;
  QFuture<void> deleteContractItem(const QString& id) const override;

 private:
  AppDatabase& m_db;
  WorkshopsDao& m_workshopsDao;
  SyncDao& m_syncDao;
};

}  // namespace korvane
