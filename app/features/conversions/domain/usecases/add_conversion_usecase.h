#pragma once

// Records a conversion: a new id, no note, created and updated now.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/conversions/domain/conversion_repository.h"
#include "features/conversions/domain/conversion_type.h"

namespace korvane {

struct NewConversion {
  double amountSyp = 0;
  double amountUsd = 0;
  QDateTime date{};
  QString projectId{};
  double rate = 0;
  ConversionType type{};
};

class AddConversionUsecase {
 public:
  explicit AddConversionUsecase(const ConversionRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with ConversionValidationException, writing nothing, when the rate
  // or an amount is not above zero. The project's status is not looked at:
  // the page hides its add button for a read-only project.
  QFuture<void> call(const NewConversion& input) const;

 private:
  const ConversionRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
