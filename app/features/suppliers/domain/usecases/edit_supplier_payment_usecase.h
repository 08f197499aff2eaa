#pragma once

// Changes a supplier payment's amount, currency, date or note under the rule
// of an add. The payment keeps its supplier, project and invoice; the update
// time moves strictly forward.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_payment_repository.h"

namespace korvane {

struct SupplierPaymentChanges {
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  std::optional<QString> note{};
};

class EditSupplierPaymentUsecase {
 public:
  explicit EditSupplierPaymentUsecase(const SupplierPaymentRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const SupplierPayment& stored, const SupplierPaymentChanges& changes) const;

 private:
  const SupplierPaymentRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
