#pragma once

// Records a payment to a supplier: an amount above zero, any date, the
// trimmed note (none when blank), no invoice, a new id, created and updated
// now.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_payment_repository.h"

namespace korvane {

struct NewSupplierPayment {
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  std::optional<QString> note{};
  QString projectId{};
  QString supplierId{};
};

class AddSupplierPaymentUsecase {
 public:
  explicit AddSupplierPaymentUsecase(const SupplierPaymentRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException, writing nothing, for an amount
  // that is not above zero.
  QFuture<void> call(const NewSupplierPayment& input) const;

 private:
  const SupplierPaymentRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
