#pragma once

// Workshop payments over the local database: the payments DAO for the rows
// and the outbox DAO for the queued change, both in one transaction per
// write.

#include "core/database/app_database.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/daos/sync_dao.h"
#include "features/workshops/domain/workshop_payment_repository.h"

namespace korvane {

class WorkshopPaymentRepositoryImpl final : public WorkshopPaymentRepository {
 public:
  WorkshopPaymentRepositoryImpl(AppDatabase& db, PaymentsDao& paymentsDao, SyncDao& syncDao)
      : m_db(db), m_paymentsDao(paymentsDao), m_syncDao(syncDao) {}

  Stream<std::vector<WorkshopPayment>> watchByWorkshop(const QString& workshopId) const override;
  QFuture<std::optional<WorkshopPayment>> getById(const QString& id) const override;

  QFuture<void> addPayment(const WorkshopPayment& payment) const override;
  QFuture<void> updatePayment(const WorkshopPayment& payment) const override;
  QFuture<void> deletePayment(const QString& id) const override;

 private:
  AppDatabase& m_db;
  PaymentsDao& m_paymentsDao;
  SyncDao& m_syncDao;
};

}  // namespace korvane
