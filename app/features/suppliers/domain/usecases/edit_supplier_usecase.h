#pragma once

// Renames a supplier or changes its material. The same rules as an add; the
// supplier does not collide with itself; the update time moves strictly
// forward.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

struct SupplierChanges {
  QString material{};
  QString name{};
};

class EditSupplierUsecase {
 public:
  explicit EditSupplierUsecase(const SupplierRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const Supplier& stored, const SupplierChanges& changes) const;

 private:
  const SupplierRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
