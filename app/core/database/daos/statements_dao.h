#pragma once

// Statements of account of a project and their income and expense items.
// Writes run inside the caller's transaction, touch one table and catch
// nothing. A soft delete returns the rows it changed: 0 when the row is
// missing or already deleted. The latest statement and the list share one
// order: date, then creation time, then insertion order, all descending.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/database/tables/statement_items_table.h"
#include "core/database/tables/statements_table.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

class StatementsDao {
 public:
  explicit StatementsDao(AppDatabase& db) : m_db(db) {}
  AppDatabase& attachedDatabase() const { return m_db; }

  const StatementsTable& statementsTable() const;
  const StatementItemsTable& statementItemsTable() const;

  // Live statements of the project, newest date first (both forms).
  Stream<std::vector<StatementRow>> watchByProject(const QString& projectId) const;
  QFuture<std::vector<StatementRow>> getByProject(const QString& projectId) const;
  static std::vector<StatementRow> getByProject(Tx& tx, const QString& projectId);
  // The newest live statement by date, or none; equal dates are not ordered further.
  QFuture<std::optional<StatementRow>> getLatestByProject(const QString& projectId) const;
  static std::optional<StatementRow> getLatestByProject(Tx& tx, const QString& projectId);
  // The live statement with this id; none when missing or deleted.
  Stream<std::optional<StatementRow>> watchById(const QString& id) const;
  QFuture<std::optional<StatementRow>> getById(const QString& id) const;
  static std::optional<StatementRow> getById(Tx& tx, const QString& id);
  // True when the row has a server id, deleted or not.
  QFuture<bool> isPushed(const QString& id) const;
  static bool isPushed(Tx& tx, const QString& id);

  qint64 insertStatement(Tx& tx, const StatementsTableCompanion& companion) const;
  int updateStatement(Tx& tx, const StatementsTableCompanion& companion) const;
  int softDeleteStatement(Tx& tx, const QString& id) const;

  // Live items of the statement, oldest date first.
  Stream<std::vector<StatementItemRow>> watchItems(const QString& statementId) const;
  // The same rows, in no particular order.
  QFuture<std::vector<StatementItemRow>> getItemsByStatement(const QString& statementId) const;
  static std::vector<StatementItemRow> getItemsByStatement(Tx& tx, const QString& statementId);
  // Live items of the project's live statements; reruns after writes to either table.
  Stream<std::vector<StatementItemRow>> watchAllItemsByProject(const QString& projectId) const;
  QFuture<std::vector<StatementItemRow>> getItemsByProject(const QString& projectId) const;
  static std::vector<StatementItemRow> getItemsByProject(Tx& tx, const QString& projectId);

  qint64 insertItem(Tx& tx, const StatementItemsTableCompanion& companion) const;
  int updateItem(Tx& tx, const StatementItemsTableCompanion& companion) const;
  int softDeleteItem(Tx& tx, const QString& id) const;

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
