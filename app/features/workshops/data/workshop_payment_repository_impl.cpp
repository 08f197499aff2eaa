/*
 * Reads go from the payments DAO through the model to domain records, either as a live stream or
 * as a single lookup. Writes build the JSON payload first, then hand it to queuedWrite with a
 * callback that changes the row. Edits and deletes pass their changed-row count to requireChanged,
 * so a payment that is not there ends in a failure instead of a queued change.
 */
#include "features/workshops/data/workshop_payment_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/database/queued_write.h"
#include "core/state/stream_map.h"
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
  // Captured by reference, this names the DAO itself and not the repository, so the callback does
  // not need the repository to be alive, but the DAO must outlive the write. The payment is
  // captured as a copy because the caller's reference may have ended by then.
  const PaymentsDao& dao = m_paymentsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::workshopPayments, payment.id, OperationType::create,
                     WorkshopPaymentModel::toJson(payment), [&dao, payment](Tx& tx) {
                       dao.insertWorkshopPayment(tx, WorkshopPaymentModel::toInsertCompanion(payment));
                     });
}

QFuture<void> WorkshopPaymentRepositoryImpl::updatePayment(const WorkshopPayment& payment) const {
  const PaymentsDao& dao = m_paymentsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::workshopPayments, payment.id, OperationType::update,
                     WorkshopPaymentModel::toJson(payment), [&dao, payment](Tx& tx) {
                       // The lookup and the update share one transaction, so no other write can
                       // slip between them. With no row found the update is skipped and 0 goes to
                       // requireChanged, the same outcome as an update that touched nothing.
                       const bool live = PaymentsDao::getWorkshopPaymentById(tx, payment.id).has_value();
                       MissingRecordException::requireChanged(
                           live ? dao.updateWorkshopPayment(tx, WorkshopPaymentModel::toUpdateCompanion(payment)) : 0);
                     });
}

QFuture<void> WorkshopPaymentRepositoryImpl::deletePayment(const QString& id) const {
  const PaymentsDao& dao = m_paymentsDao;
  // Only the id is known here, so the payload is made from it alone and no record is read first.
  return queuedWrite(
      m_db, m_syncDao, EntityTable::workshopPayments, id, OperationType::remove, deletePayload(id),
      [&dao, id](Tx& tx) { MissingRecordException::requireChanged(dao.softDeleteWorkshopPayment(tx, id)); });
}

}  // namespace korvane
