/*
 * Stores supplier payments and queues each change for sync. Reads map rows to domain payments, as
 * a live stream or a single lookup. Each write runs in one transaction that first changes the
 * table and then enqueues the matching operation, so a failure in either step leaves neither
 * behind.
 */
#include "features/suppliers/data/supplier_payment_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/suppliers/data/supplier_payment_model.h"

namespace korvane {

Stream<std::vector<SupplierPayment>> SupplierPaymentRepositoryImpl::watchBySupplier(const QString& supplierId) const {
  return mapStream(m_paymentsDao.watchSupplierPayments(supplierId), [](const std::vector<SupplierPaymentRow>& rows) {
    std::vector<SupplierPayment> payments;
    payments.reserve(rows.size());
    for (const auto& row : rows) payments.push_back(SupplierPaymentModel::fromRow(row));
    return payments;
  });
}

QFuture<std::optional<SupplierPayment>> SupplierPaymentRepositoryImpl::getById(const QString& id) const {
  // The id is captured by value because the work may run after the caller's string is gone.
  return m_db.run([id](Tx& tx) -> std::optional<SupplierPayment> {
    const auto row = PaymentsDao::getSupplierPaymentById(tx, id);
    if (!row) return std::nullopt;
    return SupplierPaymentModel::fromRow(*row);
  });
}

QFuture<void> SupplierPaymentRepositoryImpl::addPayment(const SupplierPayment& payment) const {
  // Capturing these references by reference binds the lambda to the DAOs themselves, not to the
  // local names, so it stays valid after this function returns. The DAOs must outlive the
  // transaction.
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, payment](Tx& tx) {
    payments.insertSupplierPayment(tx, SupplierPaymentModel::toInsertCompanion(payment));
    sync.enqueueOperation(tx, EntityTable::supplierPayments, payment.id, OperationType::create,
                          SupplierPaymentModel::toJson(payment));
  });
}

QFuture<void> SupplierPaymentRepositoryImpl::updatePayment(const SupplierPayment& payment) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, payment](Tx& tx) {
    // A payment deleted here or by a sync since the form opened is gone: its
    // edit fails and queues nothing.
    if (!PaymentsDao::getSupplierPaymentById(tx, payment.id)) throw MissingRecordException();
    // The write must also report a changed row; otherwise the exception leaves the transaction
    // before anything is queued.
    MissingRecordException::requireChanged(
        payments.updateSupplierPayment(tx, SupplierPaymentModel::toUpdateCompanion(payment)));
    sync.enqueueOperation(tx, EntityTable::supplierPayments, payment.id, OperationType::update,
                          SupplierPaymentModel::toJson(payment));
  });
}

QFuture<void> SupplierPaymentRepositoryImpl::deletePayment(const QString& id) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, id](Tx& tx) {
    // No lookup comes first: the result of the soft delete itself shows whether there was a
    // payment to remove. The check must stay ahead of the enqueue.
    MissingRecordException::requireChanged(payments.softDeleteSupplierPayment(tx, id));
    // Only the id is at hand here, so the payload is built directly instead of through
    // SupplierPaymentModel::toJson.
    sync.enqueueOperation(tx, EntityTable::supplierPayments, id, OperationType::remove,
                          JsonObjectWriter().add(QStringLiteral("id"), id).toString());
  });
}

}  // namespace korvane
