#pragma once

// Changes a contract item's description, unit, price or currency under the
// rules of an add; the workshop, the settled quantity and the creation time
// stay; the update time moves strictly forward.

#include <QFuture>
#include <QString>
#include <QStringList>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

struct ContractItemChanges {
  AppCurrency currency{};
  QString description{};
  QString unit{};
  double unitPrice = 0;
};

class EditContractItemUsecase {
 public:
  EditContractItemUsecase(const WorkshopRepository& repository, QStringList contractUnits,
                          const Clock& clock = systemClock())
      : m_repository(repository), m_contractUnits(std::move(contractUnits)), m_clock(clock) {}

  // Fails with WorkshopValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const ContractItem& stored, const ContractItemChanges& changes) const;

  const QStringList& contractUnits() const { return m_contractUnits; }

 private:
  const WorkshopRepository& m_repository;
  QStringList m_contractUnits;
  const Clock& m_clock;
};

}  // namespace korvane
