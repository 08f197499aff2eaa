#pragma once

// Workshops of a project and their contract items. Writes run inside the
// caller's transaction, touch one table and catch nothing. A soft delete
// returns the rows it changed: 0 when the row is missing or already deleted.
// Rows that tie on a list's order come by creation time, then by insertion
// order.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/database/tables/contract_items_table.h"
#include "core/database/tables/workshops_table.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

class WorkshopsDao {
 public:
  explicit WorkshopsDao(AppDatabase& db) : m_db(db) {}
  AppDatabase& attachedDatabase() const { return m_db; }

  const WorkshopsTable& workshopsTable() const;
  const ContractItemsTable& contractItemsTable() const;

  // Live workshops of the project, newest created_at first.
  Stream<std::vector<WorkshopRow>> watchByProject(const QString& projectId) const;
  // The same rows, in no particular order.
  QFuture<std::vector<WorkshopRow>> getByProject(const QString& projectId) const;
  static std::vector<WorkshopRow> getByProject(Tx& tx, const QString& projectId);
  // The live workshop with this id; none when missing or deleted.
  Stream<std::optional<WorkshopRow>> watchById(const QString& id) const;
  // True when the row has a server id, deleted or not.
  QFuture<bool> isPushed(const QString& id) const;
  static bool isPushed(Tx& tx, const QString& id);

  qint64 insertWorkshop(Tx& tx, const WorkshopsTableCompanion& companion) const;
  int updateWorkshop(Tx& tx, const WorkshopsTableCompanion& companion) const;
  int softDeleteWorkshop(Tx& tx, const QString& id) const;

  // Live contract items of the workshop, oldest created_at first.
  Stream<std::vector<ContractItemRow>> watchContractItems(const QString& workshopId) const;
  // Live contract items of the project's live workshops; reruns after writes
  // to either table.
  Stream<std::vector<ContractItemRow>> watchContractItemsByProject(const QString& projectId) const;
  QFuture<std::vector<ContractItemRow>> getContractItemsByProject(const QString& projectId) const;
  static std::vector<ContractItemRow> getContractItemsByProject(Tx& tx, const QString& projectId);

  // The live contract item with this id; none when missing or deleted.
  QFuture<std::optional<ContractItemRow>> getContractItemById(const QString& id) const;
  static std::optional<ContractItemRow> getContractItemById(Tx& tx, const QString& id);
  qint64 insertContractItem(Tx& tx, const ContractItemsTableCompanion& companion) const;
  int updateContractItem(Tx& tx, const ContractItemsTableCompanion& companion) const;
  int softDeleteContractItem(Tx& tx, const QString& id) const;

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
