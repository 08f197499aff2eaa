#pragma once

// Deletes a conversion (softly), without any check; the project's balances
// return to what they were before it.

#include <QFuture>
#include <QString>

#include "features/conversions/domain/conversion_repository.h"

namespace korvane {

class DeleteConversionUsecase {
 public:
  explicit DeleteConversionUsecase(const ConversionRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live conversion has the id.
  QFuture<void> call(const QString& conversionId) const { return m_repository.deleteConversion(conversionId); }

 private:
  const ConversionRepository& m_repository;
};

}  // namespace korvane
