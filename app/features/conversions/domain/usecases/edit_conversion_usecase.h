#pragma once

// Changes the type, amounts, rate and date of a stored conversion; its
// project, note and creation time stay, and the update time moves strictly
// forward.

#include <QDateTime>
#include <QFuture>

#include "core/utils/clock.h"
#include "features/conversions/domain/conversion.h"
#include "features/conversions/domain/conversion_repository.h"

namespace korvane {

struct ConversionChanges {
  double amountSyp = 0;
  double amountUsd = 0;
  QDateTime date{};
  double rate = 0;
  ConversionType type{};
};

class EditConversionUsecase {
 public:
  explicit EditConversionUsecase(const ConversionRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with ConversionValidationException, writing nothing, when the rate
  // or an amount is not above zero; with MissingRecordException when the row
  // is gone.
  QFuture<void> call(const Conversion& stored, const ConversionChanges& changes) const;

 private:
  const ConversionRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
