#pragma once

// Changes a payment's amount, currency, date or note under the rules of an
// add. The payment stays with its workshop and project; the update time
// moves strictly forward.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/workshops/domain/workshop_payment_repository.h"

namespace korvane {

struct WorkshopPaymentChanges {
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  std::optional<QString> note{};
};

class EditWorkshopPaymentUsecase {
 public:
  explicit EditWorkshopPaymentUsecase(const WorkshopPaymentRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with WorkshopValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const WorkshopPayment& stored, const WorkshopPaymentChanges& changes) const;

 private:
  const WorkshopPaymentRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
