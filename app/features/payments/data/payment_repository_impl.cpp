#include "features/payments/data/payment_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/payments/data/funder_payment_model.h"

namespace korvane {

Stream<std::vector<FunderPayment>> PaymentRepositoryImpl::watchByProject(const QString& projectId) const {
  return mapStream(m_paymentsDao.watchFunderPayments(projectId), [](const std::vector<FunderPaymentRow>& rows) {
    std::vector<FunderPayment> payments;
    payments.reserve(rows.size());
    for (const auto& row : rows) payments.push_back(FunderPaymentModel::fromRow(row));
    return payments;
  });
}

QFuture<void> PaymentRepositoryImpl::addPayment(const FunderPayment& payment) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, payment](Tx& tx) {
    payments.insertFunderPayment(tx, FunderPaymentModel::toInsertCompanion(payment));
    sync.enqueueOperation(tx, EntityTable::funderPayments, payment.id, OperationType::create,
                          FunderPaymentModel::toJson(payment));
  });
}

QFuture<void> PaymentRepositoryImpl::updatePayment(const FunderPayment& payment) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, payment](Tx& tx) {
    MissingRecordException::requireChanged(
        payments.updateFunderPayment(tx, FunderPaymentModel::toUpdateCompanion(payment)));
    sync.enqueueOperation(tx, EntityTable::funderPayments, payment.id, OperationType::update,
                          FunderPaymentModel::toJson(payment));
  });
}

QFuture<void> PaymentRepositoryImpl::deletePayment(const QString& id) const {
  const PaymentsDao& payments = m_paymentsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&payments, &sync, id](Tx& tx) {
    MissingRecordException::requireChanged(payments.softDeleteFunderPayment(tx, id));
    sync.enqueueOperation(tx, EntityTable::funderPayments, id, OperationType::remove,
                          JsonObjectWriter().add(QStringLiteral("id"), id).toString());
  });
}

}  // namespace korvane
