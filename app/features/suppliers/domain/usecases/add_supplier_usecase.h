#pragma once

// Adds a supplier to a project: the trimmed name and material, unique among
// the project's live suppliers, a new id, created and updated now.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

struct NewSupplier {
  QString material{};
  QString name{};
  QString projectId{};
};

class AddSupplierUsecase {
 public:
  explicit AddSupplierUsecase(const SupplierRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException, writing nothing, for a blank or
  // too long name, a too long material, or a live supplier of the project
  // with the same name and material.
  QFuture<void> call(const NewSupplier& input) const;

 private:
  const SupplierRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
