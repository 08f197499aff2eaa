#pragma once

// What the totals and the breakdown read of a project's latest statement:
// its fee percentage and its own items, the lines whose description is not
// the name of a live workshop or supplier of the project (exact text).

#include <QString>

#include <optional>
#include <vector>

#include "core/database/tables/statement_items_table.h"
#include "core/database/tx.h"

namespace korvane {

struct LatestStatementItems {
  double executionFeePercent = 0;
  std::vector<StatementItemRow> ownItems;  // in the order the database returns them
};

// None when the project has no live statement.
std::optional<LatestStatementItems> readLatestStatementItems(Tx& tx, const QString& projectId);

}  // namespace korvane
