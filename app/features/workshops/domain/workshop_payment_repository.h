#pragma once

// How the workshop payment use cases, the settlement and the payment screens
// read and write workshop payments. Every write is one local transaction:
// the row and its outbox entry together.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/state/stream.h"
#include "features/workshops/domain/workshop_payment.h"

namespace korvane {

class WorkshopPaymentRepository {
 public:
  virtual ~WorkshopPaymentRepository() = default;

  // The workshop's live payments, newest date first; emits again after every
  // committed change of the table.
  virtual Stream<std::vector<WorkshopPayment>> watchByWorkshop(const QString& workshopId) const = 0;
  // The live payment with this id; none when it is missing or deleted.
  virtual QFuture<std::optional<WorkshopPayment>> getById(const QString& id) const = 0;

  virtual QFuture<void> addPayment(const WorkshopPayment& payment) const = 0;
  // Writes amount, currency, date and note only. Fails with
  // MissingRecordException when no live row has the payment's id.
  virtual QFuture<void> updatePayment(const WorkshopPayment& payment) const = 0;
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deletePayment(const QString& id) const = 0;
};

}  // namespace korvane
