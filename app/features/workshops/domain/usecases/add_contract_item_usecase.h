#pragma once

// Adds a rate to a workshop's contract: the trimmed description and unit (a
// unit of the contract unit list held at construction), the price and
// currency as given, no settled quantity yet.

#include <QFuture>
#include <QString>
#include <QStringList>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/workshops/domain/usecases/contract_item_write_usecase.h"

namespace korvane {

struct NewContractItem {
  AppCurrency currency{};
  QString description{};
  QString unit{};
  double unitPrice = 0;
  QString workshopId{};
};

class AddContractItemUsecase : public ContractItemWriteUsecase {
 public:
  AddContractItemUsecase(const WorkshopRepository& repository, QStringList contractUnits,
                         const Clock& clock = systemClock())
      : ContractItemWriteUsecase(repository, std::move(contractUnits), clock) {}

  // Fails with WorkshopValidationException, writing nothing, for a blank
  // description, a blank unit or a unit that is not in the list. The price
  // is not checked here (the form admits zero and no negative numbers).
  QFuture<void> call(const NewContractItem& input) const;
};

}  // namespace korvane
