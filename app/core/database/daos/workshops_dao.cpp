/*
 * Reads and writes workshops and their contract items, where deleting only flags a row, so list
 * and lookup queries filter on is_deleted themselves. One-shot reads and project-wide watches
 * share their SQL with the static Tx overloads or a helper, which keeps their filters the same. An
 * item has no project filter of its own: its project is found by joining its workshop.
 */
#include "core/database/daos/workshops_dao.h"

#include "core/database/daos/dao_support.h"

namespace korvane {

namespace {

// One filter serves both the watched and the one-shot list; the flag only adds the sort. rowid
// settles equal created_at values, so the later insert comes first.
std::vector<WorkshopRow> liveWorkshopsByProject(Tx& tx, const QString& projectId, bool ordered) {
  if (ordered) {
    return tx.select<WorkshopRow>(
        "SELECT * FROM \"workshops\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"created_at\" DESC, "
        "\"rowid\" DESC",
        projectId);
  }
  return tx.select<WorkshopRow>("SELECT * FROM \"workshops\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0",
                                projectId);
}

}  // namespace

const WorkshopsTable& WorkshopsDao::workshopsTable() const { return m_db.workshopsTable(); }
const ContractItemsTable& WorkshopsDao::contractItemsTable() const { return m_db.contractItemsTable(); }

Stream<std::vector<WorkshopRow>> WorkshopsDao::watchByProject(const QString& projectId) const {
  // The query captures the project id alone, not the DAO, so it does not rely on this object
  // staying alive.
  return dao::watch(m_db, {TableId::workshops},
                    [projectId](Tx& tx) { return liveWorkshopsByProject(tx, projectId, true); });
}

QFuture<std::vector<WorkshopRow>> WorkshopsDao::getByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getByProject(tx, projectId); });
}

std::vector<WorkshopRow> WorkshopsDao::getByProject(Tx& tx, const QString& projectId) {
  return liveWorkshopsByProject(tx, projectId, false);
}

Stream<std::optional<WorkshopRow>> WorkshopsDao::watchById(const QString& id) const {
  return dao::watch(m_db, {TableId::workshops}, [id](Tx& tx) {
    return tx.selectOne<WorkshopRow>("SELECT * FROM \"workshops\" WHERE \"id\" = ? AND \"is_deleted\" = 0", id);
  });
}

QFuture<bool> WorkshopsDao::isPushed(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return isPushed(tx, id); });
}

bool WorkshopsDao::isPushed(Tx& tx, const QString& id) { return dao::isPushed<WorkshopsSchema>(tx, id); }

qint64 WorkshopsDao::insertWorkshop(Tx& tx, const WorkshopsTableCompanion& companion) const {
  return tx.insert(companion);
}

// No id is passed separately, so the companion has to carry the id of the row to change.
int WorkshopsDao::updateWorkshop(Tx& tx, const WorkshopsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

// The workshop's items are not flagged along with it. They vanish from the project-wide list
// through its join, yet watchContractItems and getContractItemById still return them.
int WorkshopsDao::softDeleteWorkshop(Tx& tx, const QString& id) const {
  return dao::softDelete<WorkshopsTableCompanion>(tx, id);
}

Stream<std::vector<ContractItemRow>> WorkshopsDao::watchContractItems(const QString& workshopId) const {
  // Watches contract_items only, because the query never looks at the workshop row.
  return dao::watch(m_db, {TableId::contractItems}, [workshopId](Tx& tx) {
    return tx.select<ContractItemRow>(
        "SELECT * FROM \"contract_items\" WHERE \"workshop_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"created_at\" "
        "ASC, \"rowid\" ASC",
        workshopId);
  });
}

Stream<std::vector<ContractItemRow>> WorkshopsDao::watchContractItemsByProject(const QString& projectId) const {
  // The workshops table is watched too, since deleting a workshop or moving it to another project
  // changes the result without any item being written.
  return dao::watch(m_db, {TableId::contractItems, TableId::workshops},
                    [projectId](Tx& tx) { return getContractItemsByProject(tx, projectId); });
}

QFuture<std::vector<ContractItemRow>> WorkshopsDao::getContractItemsByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getContractItemsByProject(tx, projectId); });
}

// Both sides must be live: a live workshop with two live items and one deleted, beside a deleted
// workshop with three live items, gives two rows. Selecting only the item columns keeps the
// workshop's id and created_at from clashing with the item's. No order is promised.
std::vector<ContractItemRow> WorkshopsDao::getContractItemsByProject(Tx& tx, const QString& projectId) {
  return tx.select<ContractItemRow>(
      "SELECT \"c\".* FROM \"contract_items\" AS \"c\" JOIN \"workshops\" AS \"w\" ON \"w\".\"id\" = "
      "\"c\".\"workshop_id\""
      " WHERE \"c\".\"is_deleted\" = 0 AND \"w\".\"project_id\" = ? AND \"w\".\"is_deleted\" = 0",
      projectId);
}

QFuture<std::optional<ContractItemRow>> WorkshopsDao::getContractItemById(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return getContractItemById(tx, id); });
}

std::optional<ContractItemRow> WorkshopsDao::getContractItemById(Tx& tx, const QString& id) {
  return dao::liveById<ContractItemRow>(tx, id);
}

qint64 WorkshopsDao::insertContractItem(Tx& tx, const ContractItemsTableCompanion& companion) const {
  return tx.insert(companion);
}

int WorkshopsDao::updateContractItem(Tx& tx, const ContractItemsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int WorkshopsDao::softDeleteContractItem(Tx& tx, const QString& id) const {
  return dao::softDelete<ContractItemsTableCompanion>(tx, id);
}

}  // namespace korvane
