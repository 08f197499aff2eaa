/*
 * Serves workshops and their contract items from one DAO, turning rows into domain records on the
 * way out and records into column sets and JSON on the way in. Reads are live streams or one-off
 * futures; writes go through queuedWrite, which takes the payload and a callback for the row
 * change. Edits and deletes must change a row, or requireChanged makes the write fail. Workshops
 * and items follow the same steps and differ in their model, DAO calls and entity table.
 */
#include "features/workshops/data/workshop_repository_impl.h"

#include "core/database/daos/dao_support.h"
#include "core/database/missing_record_exception.h"
#include "core/database/queued_write.h"
#include "core/state/stream_map.h"
#include "features/workshops/data/workshop_model.h"

namespace korvane {

namespace {

// Shared by the list reads. Model must offer a static fromRow for Row, and the order of the rows
// is kept.
template <typename Model, typename Row>
auto mapRows(const std::vector<Row>& rows) {
  // The front() call sits inside decltype and is never executed, so an empty list is fine and
  // gives an empty result.
  std::vector<decltype(Model::fromRow(rows.front()))> records;
  records.reserve(rows.size());
  for (const auto& row : rows) records.push_back(Model::fromRow(row));
  return records;
}

}  // namespace

Stream<std::vector<Workshop>> WorkshopRepositoryImpl::watchByProject(const QString& projectId) const {
  // Row is spelled out because the function is passed without arguments to deduce it from; the
  // direct call in getByProject leaves it to deduction.
  return mapStream(m_workshopsDao.watchByProject(projectId), mapRows<WorkshopModel, WorkshopRow>);
}

QFuture<std::vector<Workshop>> WorkshopRepositoryImpl::getByProject(const QString& projectId) const {
  return m_db.run([projectId](Tx& tx) { return mapRows<WorkshopModel>(WorkshopsDao::getByProject(tx, projectId)); });
}

Stream<std::optional<Workshop>> WorkshopRepositoryImpl::watchById(const QString& id) const {
  return mapStream(m_workshopsDao.watchById(id), [](const std::optional<WorkshopRow>& row) -> std::optional<Workshop> {
    // An absent row is passed on as an empty value, so a watcher learns that the workshop is gone
    // instead of keeping the last one.
    if (!row) return std::nullopt;
    return WorkshopModel::fromRow(*row);
  });
}

Stream<std::vector<ContractItem>> WorkshopRepositoryImpl::watchContractItems(const QString& workshopId) const {
  return mapStream(m_workshopsDao.watchContractItems(workshopId), mapRows<ContractItemModel, ContractItemRow>);
}

QFuture<bool> WorkshopRepositoryImpl::isPushed(const QString& workshopId) const {
  return m_workshopsDao.isPushed(workshopId);
}

QFuture<void> WorkshopRepositoryImpl::addWorkshop(const Workshop& workshop) const {
  // The callback refers to the DAO directly, so it can outlive this repository but not the DAO.
  // The workshop is copied for the same reason: the caller's object may be gone when the
  // transaction runs.
  const WorkshopsDao& dao = m_workshopsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::workshops, workshop.id, OperationType::create,
                     WorkshopModel::toJson(workshop),
                     [&dao, workshop](Tx& tx) { dao.insertWorkshop(tx, WorkshopModel::toInsertCompanion(workshop)); });
}

QFuture<void> WorkshopRepositoryImpl::updateWorkshop(const Workshop& workshop) const {
  const WorkshopsDao& dao = m_workshopsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::workshops, workshop.id, OperationType::update,
                     WorkshopModel::toJson(workshop), [&dao, workshop](Tx& tx) {
                       // A row deleted here or by a sync is gone: its edit fails and queues nothing.
                       const bool live = dao::liveById<WorkshopRow>(tx, workshop.id).has_value();
                       // Either way of changing nothing, a missing row or an update that matched
                       // none, arrives here as 0 and is treated alike.
                       MissingRecordException::requireChanged(
                           live ? dao.updateWorkshop(tx, WorkshopModel::toUpdateCompanion(workshop)) : 0);
                     });
}

QFuture<void> WorkshopRepositoryImpl::deleteWorkshop(const QString& id) const {
  const WorkshopsDao& dao = m_workshopsDao;
  // Marks the workshop alone; this callback makes no call for its contract items or payments.
  return queuedWrite(m_db, m_syncDao, EntityTable::workshops, id, OperationType::remove, deletePayload(id),
                     [&dao, id](Tx& tx) { MissingRecordException::requireChanged(dao.softDeleteWorkshop(tx, id)); });
}

QFuture<void> WorkshopRepositoryImpl::addContractItem(const ContractItem& item) const {
  const WorkshopsDao& dao = m_workshopsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::contractItems, item.id, OperationType::create,
                     ContractItemModel::toJson(item),
                     [&dao, item](Tx& tx) { dao.insertContractItem(tx, ContractItemModel::toInsertCompanion(item)); });
}

QFuture<void> WorkshopRepositoryImpl::updateContractItem(const ContractItem& item) const {
  const WorkshopsDao& dao = m_workshopsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::contractItems, item.id, OperationType::update,
                     ContractItemModel::toJson(item), [&dao, item](Tx& tx) {
                       // Checked inside the transaction that also updates, so the answer still
                       // holds when the update runs.
                       const bool live = WorkshopsDao::getContractItemById(tx, item.id).has_value();
                       MissingRecordException::requireChanged(
                           live ? dao.updateContractItem(tx, ContractItemModel::toUpdateCompanion(item)) : 0);
                     });
}

QFuture<void> WorkshopRepositoryImpl::deleteContractItem(const QString& id) const {
  const WorkshopsDao& dao = m_workshopsDao;
  // The id is all the payload needs. Since a count of 0 fails, the callback does not report
  // success for an item it could not find.
  return queuedWrite(
      m_db, m_syncDao, EntityTable::contractItems, id, OperationType::remove, deletePayload(id),
      [&dao, id](Tx& tx) { MissingRecordException::requireChanged(dao.softDeleteContractItem(tx, id)); });
}

}  // namespace korvane
