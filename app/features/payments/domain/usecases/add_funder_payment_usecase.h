#pragma once

// Records money received from the project's funder: a new id, the trimmed
// note, created and updated now.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include "core/constants/app_currency.h"
#include "core/utils/clock.h"
#include "features/payments/domain/payment_repository.h"

namespace korvane {

struct NewFunderPayment {
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  // Trimmed here; blank means no note.
  QString note{};
  QString projectId{};
};

class AddFunderPaymentUsecase {
 public:
  explicit AddFunderPaymentUsecase(const PaymentRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with PaymentValidationException, writing nothing, when the amount
  // is not above zero. The project's status is not looked at: the page hides
  // its add button for a read-only project.
  QFuture<void> call(const NewFunderPayment& input) const;

 private:
  const PaymentRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
