#pragma once

// Records a payment to a workshop: an amount above zero, a date in
// 2020..2100, the trimmed note (none when blank), a new id, created and
// updated now.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/workshops/domain/workshop_payment_repository.h"

namespace korvane {

struct NewWorkshopPayment {
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  std::optional<QString> note{};
  QString projectId{};
  QString workshopId{};
};

class AddWorkshopPaymentUsecase {
 public:
  explicit AddWorkshopPaymentUsecase(const WorkshopPaymentRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with WorkshopValidationException, writing nothing: the amount is
  // checked first, then the date.
  QFuture<void> call(const NewWorkshopPayment& input) const;

 private:
  const WorkshopPaymentRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
