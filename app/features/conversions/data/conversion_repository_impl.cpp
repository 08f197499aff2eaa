#include "features/conversions/data/conversion_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/conversions/data/conversion_model.h"

namespace korvane {

Stream<std::vector<Conversion>> ConversionRepositoryImpl::watchByProject(const QString& projectId) const {
  return mapStream(m_conversionsDao.watchByProject(projectId), [](const std::vector<ConversionRow>& rows) {
    std::vector<Conversion> conversions;
    conversions.reserve(rows.size());
    for (const auto& row : rows) conversions.push_back(ConversionModel::fromRow(row));
    return conversions;
  });
}

QFuture<void> ConversionRepositoryImpl::addConversion(const Conversion& conversion) const {
  const ConversionsDao& conversions = m_conversionsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&conversions, &sync, conversion](Tx& tx) {
    conversions.insertConversion(tx, ConversionModel::toInsertCompanion(conversion));
    sync.enqueueOperation(tx, EntityTable::conversions, conversion.id, OperationType::create,
                          ConversionModel::toJson(conversion));
  });
}

QFuture<void> ConversionRepositoryImpl::updateConversion(const Conversion& conversion) const {
  const ConversionsDao& conversions = m_conversionsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&conversions, &sync, conversion](Tx& tx) {
    MissingRecordException::requireChanged(
        conversions.updateConversion(tx, ConversionModel::toUpdateCompanion(conversion)));
    sync.enqueueOperation(tx, EntityTable::conversions, conversion.id, OperationType::update,
                          ConversionModel::toJson(conversion));
  });
}

QFuture<void> ConversionRepositoryImpl::deleteConversion(const QString& id) const {
  const ConversionsDao& conversions = m_conversionsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&conversions, &sync, id](Tx& tx) {
    MissingRecordException::requireChanged(conversions.softDeleteConversion(tx, id));
    sync.enqueueOperation(tx, EntityTable::conversions, id, OperationType::remove,
                          JsonObjectWriter().add(QStringLiteral("id"), id).toString());
  });
}

}  // namespace korvane
