/*
 * Reads the live conversions of a project and writes single rows. The live list and the one-shot
 * read both end in the static getByProject, so they share one query and one order. Writes go
 * through the Tx they are given, so they commit or roll back with the caller's other work.
 */
#include "core/database/daos/conversions_dao.h"

#include "core/database/daos/dao_support.h"

namespace korvane {

const ConversionsTable& ConversionsDao::conversionsTable() const { return m_db.conversionsTable(); }

Stream<std::vector<ConversionRow>> ConversionsDao::watchByProject(const QString& projectId) const {
  // The lambda copies projectId because it runs again after later writes, when the caller's string
  // may be gone.
  return dao::watch(m_db, {TableId::conversions}, [projectId](Tx& tx) { return getByProject(tx, projectId); });
}

QFuture<std::vector<ConversionRow>> ConversionsDao::getByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getByProject(tx, projectId); });
}

std::vector<ConversionRow> ConversionsDao::getByProject(Tx& tx, const QString& projectId) {
  return tx.select<ConversionRow>(
      "SELECT * FROM \"conversions\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
      "\"created_at\" DESC, \"rowid\" DESC",
      projectId);
}

qint64 ConversionsDao::insertConversion(Tx& tx, const ConversionsTableCompanion& companion) const {
  return tx.insert(companion);
}

int ConversionsDao::updateConversion(Tx& tx, const ConversionsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int ConversionsDao::softDeleteConversion(Tx& tx, const QString& id) const {
  return dao::softDelete<ConversionsTableCompanion>(tx, id);
}

}  // namespace korvane
