/*
 * Serves a project's funder payments as a live list and sends their changes through queuedWrite.
 * An add, an edit and a delete each pass the payment's id, the operation, its JSON payload and a
 * lambda that changes the row inside the transaction. Edit and delete also demand that a row was
 * changed, so a missing payment fails the write.
 */
#include "features/payments/data/payment_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/database/queued_write.h"
#include "core/state/stream_map.h"
#include "features/payments/data/funder_payment_model.h"

namespace korvane {

Stream<std::vector<FunderPayment>> PaymentRepositoryImpl::watchByProject(const QString& projectId) const {
  return mapStream(m_paymentsDao.watchFunderPayments(projectId), [](const std::vector<FunderPaymentRow>& rows) {
    // The whole list is mapped again for each emission and keeps the order of the rows; no rows
    // give an empty list.
    std::vector<FunderPayment> payments;
    payments.reserve(rows.size());
    for (const auto& row : rows) payments.push_back(FunderPaymentModel::fromRow(row));
    return payments;
  });
}

QFuture<void> PaymentRepositoryImpl::addPayment(const FunderPayment& payment) const {
  const PaymentsDao& dao = m_paymentsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::funderPayments, payment.id, OperationType::create,
                     FunderPaymentModel::toJson(payment), [&dao, payment](Tx& tx) {
                       // The lambda owns a copy of the payment but only refers to the DAO, which
                       // must live until the write has run.
                       dao.insertFunderPayment(tx, FunderPaymentModel::toInsertCompanion(payment));
                     });
}

QFuture<void> PaymentRepositoryImpl::updatePayment(const FunderPayment& payment) const {
  const PaymentsDao& dao = m_paymentsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::funderPayments, payment.id, OperationType::update,
                     FunderPaymentModel::toJson(payment), [&dao, payment](Tx& tx) {
                       // Throwing inside the transaction keeps an update that matched no row from
                       // leaving an outbox entry behind.
                       MissingRecordException::requireChanged(
                           dao.updateFunderPayment(tx, FunderPaymentModel::toUpdateCompanion(payment)));
                     });
}

QFuture<void> PaymentRepositoryImpl::deletePayment(const QString& id) const {
  const PaymentsDao& dao = m_paymentsDao;
  return queuedWrite(
      m_db, m_syncDao, EntityTable::funderPayments, id, OperationType::remove, deletePayload(id),
      [&dao, id](Tx& tx) { MissingRecordException::requireChanged(dao.softDeleteFunderPayment(tx, id)); });
}

}  // namespace korvane
