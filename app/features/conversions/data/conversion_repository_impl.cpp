/*
 * Reads conversions as a mapped stream of rows and sends the three kinds of change through
 * queuedWrite(). Each write passes the entity's id, the operation and its payload together with a
 * callback that changes the row, so the local change and its queue entry belong to one operation.
 * Callers learn of the outcome through the returned future.
 */
#include "features/conversions/data/conversion_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/database/queued_write.h"
#include "core/state/stream_map.h"
#include "features/conversions/data/conversion_model.h"

namespace korvane {

Stream<std::vector<Conversion>> ConversionRepositoryImpl::watchByProject(const QString& projectId) const {
  // The whole list is rebuilt for each set of rows the DAO delivers, in the DAO's order.
  return mapStream(m_conversionsDao.watchByProject(projectId), [](const std::vector<ConversionRow>& rows) {
    std::vector<Conversion> conversions;
    conversions.reserve(rows.size());
    for (const auto& row : rows) conversions.push_back(ConversionModel::fromRow(row));
    return conversions;
  });
}

QFuture<void> ConversionRepositoryImpl::addConversion(const Conversion& conversion) const {
  // The local reference lets the callback capture the DAO without capturing this. The DAO itself
  // must outlive the write, while the conversion is copied because the caller's reference may end
  // first.
  const ConversionsDao& dao = m_conversionsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::conversions, conversion.id, OperationType::create,
                     ConversionModel::toJson(conversion), [&dao, conversion](Tx& tx) {
                       dao.insertConversion(tx, ConversionModel::toInsertCompanion(conversion));
                     });
}

QFuture<void> ConversionRepositoryImpl::updateConversion(const Conversion& conversion) const {
  const ConversionsDao& dao = m_conversionsDao;
  return queuedWrite(m_db, m_syncDao, EntityTable::conversions, conversion.id, OperationType::update,
                     ConversionModel::toJson(conversion), [&dao, conversion](Tx& tx) {
                       // The check runs inside the callback, so an update that matches no row
                       // fails the write instead of passing unnoticed; the insert above has no
                       // such check.
                       MissingRecordException::requireChanged(
                           dao.updateConversion(tx, ConversionModel::toUpdateCompanion(conversion)));
                     });
}

QFuture<void> ConversionRepositoryImpl::deleteConversion(const QString& id) const {
  const ConversionsDao& dao = m_conversionsDao;
  // The row is marked, not removed, and the payload is built from the id alone, so no conversion
  // has to be loaded first.
  return queuedWrite(m_db, m_syncDao, EntityTable::conversions, id, OperationType::remove, deletePayload(id),
                     [&dao, id](Tx& tx) { MissingRecordException::requireChanged(dao.softDeleteConversion(tx, id)); });
}

}  // namespace korvane
