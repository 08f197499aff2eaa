#pragma once

// How the funder payment use cases and providers read and write payments.
// Every write is one local transaction: the row and its outbox entry together.

#include <QFuture>
#include <QString>

#include <vector>

#include "core/state/stream.h"
#include "features/payments/domain/funder_payment.h"

namespace korvane {

class PaymentRepository {
 public:
  virtual ~PaymentRepository() = default;

  // Live payments of the project, newest date first; emits again after every
  // committed change of the table.
  virtual Stream<std::vector<FunderPayment>> watchByProject(const QString& projectId) const = 0;

  virtual QFuture<void> addPayment(const FunderPayment& payment) const = 0;
  // Fails with MissingRecordException when no row has the payment's id.
  virtual QFuture<void> updatePayment(const FunderPayment& payment) const = 0;
  // Fails with MissingRecordException when no live payment has the id.
  virtual QFuture<void> deletePayment(const QString& id) const = 0;
};

}  // namespace korvane
