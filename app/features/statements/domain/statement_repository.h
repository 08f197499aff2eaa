#pragma once

// How the statement use cases and providers read and write statements and
// their items. Every write is one local transaction: the row and its outbox
// entry together.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/state/stream.h"
#include "features/statements/domain/statement.h"

namespace korvane {

class StatementRepository {
 public:
  virtual ~StatementRepository() = default;

  // Live statements of the project, latest first; emits again after every committed change.
  virtual Stream<std::vector<Statement>> watchByProject(const QString& projectId) const = 0;
  // The live statement; none when it is missing or deleted.
  virtual Stream<std::optional<Statement>> watchById(const QString& statementId) const = 0;
  // Live items of the statement, oldest first.
  virtual Stream<std::vector<StatementItem>> watchItems(const QString& statementId) const = 0;

  virtual QFuture<void> addStatement(const Statement& statement) const = 0;
  // Fails with MissingRecordException when no live row has the statement's id.
  virtual QFuture<void> updateStatement(const Statement& statement) const = 0;
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteStatement(const QString& statementId) const = 0;
  virtual QFuture<void> addItem(const StatementItem& item) const = 0;
  // Fails with MissingRecordException when no live row has the item's id.
  virtual QFuture<void> updateItem(const StatementItem& item) const = 0;
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteItem(const QString& itemId) const = 0;

  // True when the statement row has a server id; a deleted row counts.
  virtual QFuture<bool> isPushed(const QString& statementId) const = 0;
};

}  // namespace korvane
