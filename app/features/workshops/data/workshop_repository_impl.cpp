#include "features/workshops/data/workshop_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/workshops/data/workshop_model.h"

namespace korvane {

namespace {

template <typename Row, typename Model>
std::vector<std::invoke_result_t<decltype(&Model::fromRow), const Row&>> mapRows(const std::vector<Row>& rows) {
  std::vector<std::invoke_result_t<decltype(&Model::fromRow), const Row&>> records;
  records.reserve(rows.size());
  for (const auto& row : rows) records.push_back(Model::fromRow(row));
  return records;
}

QString deletePayload(const QString& id) { return JsonObjectWriter().add(QStringLiteral("id"), id).toString(); }

// TEMP until the DAO soft delete reports its count.
int liveCount(Tx& tx, Sql sql, const QString& id) { return tx.scalar<qint64>(sql, id).has_value() ? 1 : 0; }

}  // namespace

Stream<std::vector<Workshop>> WorkshopRepositoryImpl::watchByProject(const QString& projectId) const {
  return mapStream(m_workshopsDao.watchByProject(projectId), mapRows<WorkshopRow, WorkshopModel>);
}

QFuture<std::vector<Workshop>> WorkshopRepositoryImpl::getByProject(const QString& projectId) const {
  return m_db.run(
      [projectId](Tx& tx) { return mapRows<WorkshopRow, WorkshopModel>(WorkshopsDao::getByProject(tx, projectId)); });
}

Stream<std::optional<Workshop>> WorkshopRepositoryImpl::watchById(const QString& id) const {
  return mapStream(m_workshopsDao.watchById(id), [](const std::optional<WorkshopRow>& row) -> std::optional<Workshop> {
    if (!row) return std::nullopt;
    return WorkshopModel::fromRow(*row);
  });
}

Stream<std::vector<ContractItem>> WorkshopRepositoryImpl::watchContractItems(const QString& workshopId) const {
  return mapStream(m_workshopsDao.watchContractItems(workshopId), mapRows<ContractItemRow, ContractItemModel>);
}

QFuture<bool> WorkshopRepositoryImpl::isPushed(const QString& workshopId) const {
  return m_workshopsDao.isPushed(workshopId);
}

QFuture<void> WorkshopRepositoryImpl::addWorkshop(const Workshop& workshop) const {
  const WorkshopsDao& workshops = m_workshopsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&workshops, &sync, workshop](Tx& tx) {
    workshops.insertWorkshop(tx, WorkshopModel::toInsertCompanion(workshop));
    sync.enqueueOperation(tx, EntityTable::workshops, workshop.id, OperationType::create,
                          WorkshopModel::toJson(workshop));
  });
}

QFuture<void> WorkshopRepositoryImpl::updateWorkshop(const Workshop& workshop) const {
  const WorkshopsDao& workshops = m_workshopsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&workshops, &sync, workshop](Tx& tx) {
    MissingRecordException::requireChanged(workshops.updateWorkshop(tx, WorkshopModel::toUpdateCompanion(workshop)));
    sync.enqueueOperation(tx, EntityTable::workshops, workshop.id, OperationType::update,
                          WorkshopModel::toJson(workshop));
  });
}

QFuture<void> WorkshopRepositoryImpl::deleteWorkshop(const QString& id) const {
  const WorkshopsDao& workshops = m_workshopsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&workshops, &sync, id](Tx& tx) {
    MissingRecordException::requireChanged(
        liveCount(tx, "SELECT 1 FROM \"workshops\" WHERE \"id\" = ? AND \"is_deleted\" = 0", id));
    workshops.softDeleteWorkshop(tx, id);
    sync.enqueueOperation(tx, EntityTable::workshops, id, OperationType::remove, deletePayload(id));
  });
}

QFuture<void> WorkshopRepositoryImpl::addContractItem(const ContractItem& item) const {
  const WorkshopsDao& workshops = m_workshopsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&workshops, &sync, item](Tx& tx) {
    workshops.insertContractItem(tx, ContractItemModel::toInsertCompanion(item));
    sync.enqueueOperation(tx, EntityTable::contractItems, item.id, OperationType::create,
                          ContractItemModel::toJson(item));
  });
}

QFuture<void> WorkshopRepositoryImpl::updateContractItem(const ContractItem& item) const {
  const WorkshopsDao& workshops = m_workshopsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&workshops, &sync, item](Tx& tx) {
    MissingRecordException::requireChanged(
        workshops.updateContractItem(tx, ContractItemModel::toUpdateCompanion(item)));
    sync.enqueueOperation(tx, EntityTable::contractItems, item.id, OperationType::update,
                          ContractItemModel::toJson(item));
  });
}

QFuture<void> WorkshopRepositoryImpl::deleteContractItem(const QString& id) const {
  const WorkshopsDao& workshops = m_workshopsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&workshops, &sync, id](Tx& tx) {
    MissingRecordException::requireChanged(
        liveCount(tx, "SELECT 1 FROM \"contract_items\" WHERE \"id\" = ? AND \"is_deleted\" = 0", id));
    workshops.softDeleteContractItem(tx, id);
    sync.enqueueOperation(tx, EntityTable::contractItems, id, OperationType::remove, deletePayload(id));
  });
}

}  // namespace korvane
