#pragma once

// Changes a contract item's description, unit, price or currency under the
// rules of an add; the workshop, the settled quantity and the creation time
// stay; the update time moves strictly forward.

#include <QFuture>
#include <QString>
#include <QStringList>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/workshops/domain/usecases/contract_item_write_usecase.h"

namespace korvane {

struct ContractItemChanges {
  AppCurrency currency{};
  QString description{};
  QString unit{};
  double unitPrice = 0;
};

class EditContractItemUsecase : public ContractItemWriteUsecase {
 public:
  EditContractItemUsecase(const WorkshopRepository& repository, QStringList contractUnits,
                          const Clock& clock = systemClock())
      : ContractItemWriteUsecase(repository, std::move(contractUnits), clock) {}

  // Fails with WorkshopValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const ContractItem& stored, const ContractItemChanges& changes) const;
};

}  // namespace korvane
