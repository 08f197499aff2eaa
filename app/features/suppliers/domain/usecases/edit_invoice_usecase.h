#pragma once

// Changes an invoice's date, currency or description under the date rule of
// an add. The invoice stays with its supplier and project; its stored total
// is left to the item writes; the update time moves strictly forward.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

struct InvoiceChanges {
  AppCurrency currency{};
  QDateTime date{};
  std::optional<QString> description{};
};

class EditInvoiceUsecase {
 public:
  explicit EditInvoiceUsecase(const SupplierRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const Invoice& stored, const InvoiceChanges& changes) const;

 private:
  const SupplierRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
