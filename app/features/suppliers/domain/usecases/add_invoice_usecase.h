#pragma once

// Adds an invoice to a supplier: a date in 2020..2100, the currency, the
// trimmed description (none when blank), a zero total, a new id, created and
// updated now. The result is the new invoice's id, for the form to open it.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

struct NewInvoice {
  AppCurrency currency{};
  QDateTime date{};
  std::optional<QString> description{};
  QString projectId{};
  QString supplierId{};
};

class AddInvoiceUsecase {
 public:
  explicit AddInvoiceUsecase(const SupplierRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException, writing nothing, for a date
  // outside the years 2020 to 2100.
  QFuture<QString> call(const NewInvoice& input) const;

 private:
  const SupplierRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
