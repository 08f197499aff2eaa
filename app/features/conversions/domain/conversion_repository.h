#pragma once

// How the conversion use cases and providers read and write conversions.
// Every write is one local transaction: the row and its outbox entry together.

#include <QFuture>
#include <QString>

#include <vector>

#include "core/state/stream.h"
#include "features/conversions/domain/conversion.h"

namespace korvane {

class ConversionRepository {
 public:
  virtual ~ConversionRepository() = default;

  // Live conversions of the project, newest date first; emits again after
  // every committed change of the table.
  virtual Stream<std::vector<Conversion>> watchByProject(const QString& projectId) const = 0;

  virtual QFuture<void> addConversion(const Conversion& conversion) const = 0;
  // Fails with MissingRecordException when no row has the conversion's id.
  virtual QFuture<void> updateConversion(const Conversion& conversion) const = 0;
  // Fails with MissingRecordException when no live conversion has the id.
  virtual QFuture<void> deleteConversion(const QString& id) const = 0;
};

}  // namespace korvane
