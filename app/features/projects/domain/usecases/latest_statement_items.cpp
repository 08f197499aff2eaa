/*
 * Finds a project's latest statement and keeps the items that are not a workshop's or supplier's
 * line, so that sums built on it do not count payments twice. The names of both kinds of party go
 * into one set first, and each item's description is looked up in it.
 */
#include "features/projects/domain/usecases/latest_statement_items.h"

#include <QSet>

#include "core/database/daos/statements_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/workshops_dao.h"

namespace korvane {

std::optional<LatestStatementItems> readLatestStatementItems(Tx& tx, const QString& projectId) {
  const std::optional<StatementRow> latest = StatementsDao::getLatestByProject(tx, projectId);
  // The party names are read only once a statement is known to exist.
  if (!latest) return std::nullopt;
  QSet<QString> partyNames;
  for (const auto& w : WorkshopsDao::getByProject(tx, projectId)) partyNames.insert(w.name);
  for (const auto& s : SuppliersDao::getByProject(tx, projectId)) partyNames.insert(s.name);

  LatestStatementItems result{.executionFeePercent = latest->executionFeePercent, .ownItems = {}};
  for (auto& item : StatementsDao::getItemsByStatement(tx, latest->id)) {
    // A party's total line is already counted through its payments.
    if (!partyNames.contains(item.description)) result.ownItems.push_back(std::move(item));
  }
  return result;
}

}  // namespace korvane
