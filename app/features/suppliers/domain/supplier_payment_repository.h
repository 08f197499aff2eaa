#pragma once

// How the supplier payment use cases, the supplier figures and the payment
// screens read and write supplier payments. Every write is one local
// transaction: the row and its outbox entry together.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/state/stream.h"
#include "features/suppliers/domain/supplier_payment.h"

namespace korvane {

class SupplierPaymentRepository {
 public:
  virtual ~SupplierPaymentRepository() = default;

  // The supplier's live payments, newest date first; emits again after every
  // committed change of the table.
  virtual Stream<std::vector<SupplierPayment>> watchBySupplier(const QString& supplierId) const = 0;
  // The live payment with this id; none when it is missing or deleted.
  virtual QFuture<std::optional<SupplierPayment>> getById(const QString& id) const = 0;

  virtual QFuture<void> addPayment(const SupplierPayment& payment) const = 0;
  // Writes amount, currency, date and note only (never the invoice id).
  // Fails with MissingRecordException when no live row has the payment's id.
  virtual QFuture<void> updatePayment(const SupplierPayment& payment) const = 0;
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deletePayment(const QString& id) const = 0;
};

}  // namespace korvane
