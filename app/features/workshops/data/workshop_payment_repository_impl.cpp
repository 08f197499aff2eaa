#include "features/workshops/data/workshop_payment_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/workshops/data/workshop_payment_model.h"

namespace korvane {

Stream<std::vector<WorkshopPayment>> WorkshopPaymentRepositoryImpl::watchByWorkshop(const QString& workshopId) const {
  return mapStream(m_paymentsDao.watchWorkshopPayments(workshopId), [](const std::vector<WorkshopPaymentRow>& rows) {
    std::vector<WorkshopPayment> payments;
    payments.reserve(rows.size());
    for (const auto& row : rows) payments.push_back(WorkshopPaymentModel::fromRow(row));
    return payments;
  });
}

QFuture<std::optional<WorkshopPayment>> WorkshopPaymentRepositoryImpl::getById(const QString& id) const {
  return m_db.run([id](Tx& tx) -> std::optional<WorkshopPayment> {
    const auto row = PaymentsDao::getWorkshopPaymentById(tx, id);
    if (!row) return std::nullopt;
    return WorkshopPaymentModel::fromRow(*row);
  });
}

QFuture<void> WorkshopPaymentRepositoryImpl::addPayment(const WorkshopPayment& payment) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, payment](Tx& tx) {
    payments.insertWorkshopPayment(tx, WorkshopPaymentModel::toInsertCompanion(payment));
    sync.enqueueOperation(tx, EntityTable::workshopPayments, payment.id, OperationType::create,
                          WorkshopPaymentModel::toJson(payment));
  });
}

QFuture<void> WorkshopPaymentRepositoryImpl::updatePayment(const WorkshopPayment& payment) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, payment](Tx& tx) {
    MissingRecordException::requireChanged(
        payments.updateWorkshopPayment(tx, WorkshopPaymentModel::toUpdateCompanion(payment)));
    sync.enqueueOperation(tx, EntityTable::workshopPayments, payment.id, OperationType::update,
                          WorkshopPaymentModel::toJson(payment));
  });
}

QFuture<void> WorkshopPaymentRepositoryImpl::deletePayment(const QString& id) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, id](Tx& tx) {
    // TEMP until the DAO soft delete reports its count.
    MissingRecordException::requireChanged(PaymentsDao::getWorkshopPaymentById(tx, id) ? 1 : 0);
    payments.softDeleteWorkshopPayment(tx, id);
    sync.enqueueOperation(tx, EntityTable::workshopPayments, id, OperationType::remove,
                          JsonObjectWriter().add(QStringLiteral("id"), id).toString());
  });
}

}  // namespace korvane
