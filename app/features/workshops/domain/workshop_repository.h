#pragma once

// How the workshop use cases and providers read and write workshops and
// their contract items. Reads give live rows only; every write is one local
// transaction: the row and its outbox entry together.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/state/stream.h"
#include "features/workshops/domain/contract_item.h"
#include "features/workshops/domain/workshop.h"

namespace korvane {

class WorkshopRepository {
 public:
  virtual ~WorkshopRepository() = default;

  // The project's workshops, newest first; emits again after every committed change.
  virtual Stream<std::vector<Workshop>> watchByProject(const QString& projectId) const = 0;
  // The same workshops once, in no particular order.
  virtual QFuture<std::vector<Workshop>> getByProject(const QString& projectId) const = 0;
  // The live workshop with this id; none when it is missing or deleted.
  virtual Stream<std::optional<Workshop>> watchById(const QString& id) const = 0;
  // The workshop's contract items, oldest first.
  virtual Stream<std::vector<ContractItem>> watchContractItems(const QString& workshopId) const = 0;
  // True when the server has acknowledged the workshop (deleted or not).
  virtual QFuture<bool> isPushed(const QString& workshopId) const = 0;

  virtual QFuture<void> addWorkshop(const Workshop& workshop) const = 0;
  // Fails with MissingRecordException when no live row has the workshop's id.
  virtual QFuture<void> updateWorkshop(const Workshop& workshop) const = 0;
  // Marks the workshop alone; its items and payments stay as they are. Fails
  // with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteWorkshop(const QString& id) const = 0;

  virtual QFuture<void> addContractItem(const ContractItem& item) const = 0;
  // Fails with MissingRecordException when no live row has the item's id.
  virtual QFuture<void> updateContractItem(const ContractItem& item) const = 0;
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteContractItem(const QString& id) const = 0;
};

}  // namespace korvane
