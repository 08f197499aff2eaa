#pragma once

// Changes the amount, currency, date and note of a stored funder payment; its
// project and creation time stay, and the update time moves strictly forward.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/payments/domain/funder_payment.h"
#include "features/payments/domain/payment_repository.h"

namespace korvane {

struct FunderPaymentChanges {
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  // Trimmed here; blank removes the note.
  QString note{};
};

class EditFunderPaymentUsecase {
 public:
  explicit EditFunderPaymentUsecase(const PaymentRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with PaymentValidationException, writing nothing, when the amount
  // is not above zero; with MissingRecordException when the row is gone.
  QFuture<void> call(const FunderPayment& stored, const FunderPaymentChanges& changes) const;

 private:
  const PaymentRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
