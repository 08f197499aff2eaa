/*
 * Reads the figures behind the project pages: payment and conversion sums, latest statements,
 * party names and statement items. Payment sums exist in two forms. The one for all projects adds
 * up scanned rows in memory, while the one for a single project lets SQL group by currency. Both
 * count a label other than the pound label as dollars and skip deleted rows, and a change to
 * either rule has to be made in both or their figures diverge. A project without matching rows is
 * absent from the maps.
 */
#include "features/projects/data/project_figures_queries.h"

#include "core/constants/app_currency.h"
#include "core/database/exact_sum.h"
#include "core/database/tables/statement_items_table.h"
#include "core/database/tables/statements_table.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane::projectFigures {

namespace {

// Rows of (is_syp, sum): a label other than the pound label exactly is dollars.
DualAmount currencySums(Tx& tx, Sql sql, const QString& projectId) {
  DualAmount sum;
  // The arguments follow the order of the placeholders: the pound label for the comparison in the
  // SELECT, then the project id in the WHERE. Each statement passed in has to keep that order.
  auto cursor = tx.query(sql, AppCurrency::syp.label(), projectId);
  // A currency without payments has no row, and its side of the sum keeps its initial value.
  while (cursor.next()) {
    (cursor.get<qint64>(0) ? sum.syp : sum.usd) += cursor.get<double>(1);
  }
  return sum;
}

// Rows of (key, is_syp, sum).
DualAmountGroups keyedCurrencySums(Tx& tx, Sql sql, const QString& projectId) {
  DualAmountGroups groups;
  const QString syp = AppCurrency::syp.label();
  const QString usd = AppCurrency::usd.label();
  auto cursor = tx.query(sql, syp, projectId);
  while (cursor.next()) {
    // The flag is turned back into a label because the groups sort amounts by label. An unknown
    // currency thus arrives here as dollars.
    groups.add(cursor.get<QString>(0), cursor.get<double>(2), cursor.get<qint64>(1) ? syp : usd);
  }
  return groups;
}

// Rows of (project_id, currency, amount), summed per project and currency
// in a hash map as one plain scan of the table goes by: a GROUP BY would
// first sort every row through a temporary B-tree, which on a large office
// costs many times the scan. The sums are exact, as korvane_total's (NULL
// amounts skipped, others read as SQLite converts them), so they equal the
// indexed per-project sums to the last bit.
QHash<QString, DualAmount> scannedCurrencySumsByProject(Tx& tx, Sql sql) {
  struct Sums {
    ExactSum usd, syp;
  };
  // Together with std::equal_to<> this allows a lookup by string_view, so a std::string is built
  // only for a project's first row and not for each row scanned.
  struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const noexcept { return std::hash<std::string_view>{}(bytes); }
  };
  const QByteArray sypLabel = AppCurrency::syp.label().toUtf8();
  // Only a view of the bytes in sypLabel, which has to stay alive and unchanged during the scan.
  const std::string_view syp(sypLabel.constData(), std::size_t(sypLabel.size()));
  std::unordered_map<std::string, Sums, BytesHash, std::equal_to<>> byProject;
  auto cursor = tx.query(sql);
  while (cursor.next()) {
    const std::string_view project = cursor.utf8(0);
    auto it = byProject.find(project);
    // The entry is made before the amount is checked, so a project whose amounts are all NULL is
    // still listed, as a GROUP BY would list it. The key is an owned copy, because the view
    // belongs to the cursor's current row.
    if (it == byProject.end()) it = byProject.emplace(std::string(project), Sums{}).first;
    const auto amount = cursor.summand(2);
    if (!amount) continue;
    // A label other than the pound label exactly is dollars.
    (cursor.utf8(1) == syp ? it->second.syp : it->second.usd).add(*amount);
  }
  QHash<QString, DualAmount> sums;
  sums.reserve(qsizetype(byProject.size()));
  for (const auto& [project, sum] : byProject) {
    // The exact sums become doubles only here, after the last row, so the order of the rows does
    // not affect the result.
    sums.insert(QString::fromUtf8(project.data(), qsizetype(project.size())), {sum.usd.value(), sum.syp.value()});
  }
  return sums;
}

}  // namespace

// The helper reads the columns by position, so the SELECT has to name project, currency and amount
// in this order. The same holds for the two functions below.
QHash<QString, DualAmount> funderPaymentsByProject(Tx& tx) {
  return scannedCurrencySumsByProject(
      tx, "SELECT \"project_id\", \"currency\", \"amount\" FROM \"funder_payments\" WHERE \"is_deleted\" = 0");
}

QHash<QString, DualAmount> workshopPaymentsByProject(Tx& tx) {
  return scannedCurrencySumsByProject(
      tx, "SELECT \"project_id\", \"currency\", \"amount\" FROM \"workshop_payments\" WHERE \"is_deleted\" = 0");
}

QHash<QString, DualAmount> supplierPaymentsByProject(Tx& tx) {
  return scannedCurrencySumsByProject(
      tx, "SELECT \"project_id\", \"currency\", \"amount\" FROM \"supplier_payments\" WHERE \"is_deleted\" = 0");
}

// Buying dollars counts negative in both columns, any other type positive. A buy_usd of 100
// dollars and 1500 pounds and another conversion of 40 and 600 give -60 and -900.
QHash<QString, DualAmount> signedConversionSumsByProject(Tx& tx) {
  QHash<QString, DualAmount> sums;
  auto cursor = tx.query(
      "SELECT \"project_id\", korvane_total(CASE WHEN \"type\" = 'buy_usd' THEN -\"amount_usd\" ELSE \"amount_usd\" "
      "END), "
      "korvane_total(CASE WHEN \"type\" = 'buy_usd' THEN -\"amount_syp\" ELSE \"amount_syp\" END) "
      "FROM \"conversions\" WHERE \"is_deleted\" = 0 GROUP BY \"project_id\"");
  while (cursor.next()) sums.insert(cursor.get<QString>(0), {cursor.get<double>(1), cursor.get<double>(2)});
  return sums;
}

// Ranks each project's statements from newest to oldest and keeps rank 1. Of two with the same
// date the one created later wins, and rowid settles a remaining tie, so exactly one row per
// project is left.
QHash<QString, StatementRow> latestStatementByProject(Tx& tx) {
  // The order is that of StatementsDao::getLatestByProject, so each project
  // gets the same statement.
  auto cursor = tx.query(
      "SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY \"project_id\" ORDER BY \"date\" DESC, "
      "\"created_at\" DESC, \"rowid\" DESC) AS korvane_rank FROM \"statements\" WHERE \"is_deleted\" = 0) "
      "WHERE korvane_rank = 1");
  QHash<QString, StatementRow> latest;
  while (cursor.next()) {
    // The row carries korvane_rank in addition to the table's own columns.
    StatementRow row = cursor.read<StatementRow>();
    latest.insert(row.projectId, std::move(row));
  }
  return latest;
}

QHash<QString, QSet<QString>> partyNamesByProject(Tx& tx) {
  auto cursor = tx.query(
      "SELECT \"project_id\", \"name\" FROM \"workshops\" WHERE \"is_deleted\" = 0 "
      "UNION ALL SELECT \"project_id\", \"name\" FROM \"suppliers\" WHERE \"is_deleted\" = 0");
  // UNION ALL keeps duplicates and the set removes them: a workshop and a supplier of the same
  // name in one project count as one name.
  QHash<QString, QSet<QString>> names;
  while (cursor.next()) names[cursor.get<QString>(0)].insert(cursor.get<QString>(1));
  return names;
}

// The ids travel as one JSON array in a single parameter, so the SQL text is the same for any
// number of them. An empty list matches nothing and gives an empty map, and a statement without
// items has no entry. The query sets no order, so callers must not rely on the order of the items.
QHash<QString, std::vector<StatementItemRow>> itemsOfStatements(Tx& tx, const QStringList& statementIds) {
  auto cursor = tx.query(
      "SELECT * FROM \"statement_items\" WHERE \"is_deleted\" = 0 AND \"statement_id\" IN "
      "(SELECT value FROM json_each(?))",
      Tx::jsonArray(statementIds));
  QHash<QString, std::vector<StatementItemRow>> items;
  while (cursor.next()) {
    StatementItemRow row = cursor.read<StatementItemRow>();
    // The key is looked up before push_back moves the row and its statementId away.
    items[row.statementId].push_back(std::move(row));
  }
  return items;
}

// At most one row per is_syp value comes back: payments of 100 and 50 dollars and 2000 pounds give
// (0, 150) and (1, 2000).
DualAmount sumFunderPayments(Tx& tx, const QString& projectId) {
  return currencySums(tx,
                      "SELECT \"currency\" = ? AS is_syp, korvane_total(\"amount\") FROM \"funder_payments\" "
                      "WHERE \"project_id\" = ? AND \"is_deleted\" = 0 GROUP BY is_syp",
                      projectId);
}

DualAmount sumWorkshopPayments(Tx& tx, const QString& projectId) {
  return currencySums(tx,
                      "SELECT \"currency\" = ? AS is_syp, korvane_total(\"amount\") FROM \"workshop_payments\" "
                      "WHERE \"project_id\" = ? AND \"is_deleted\" = 0 GROUP BY is_syp",
                      projectId);
}

DualAmount sumSupplierPayments(Tx& tx, const QString& projectId) {
  return currencySums(tx,
                      "SELECT \"currency\" = ? AS is_syp, korvane_total(\"amount\") FROM \"supplier_payments\" "
                      "WHERE \"project_id\" = ? AND \"is_deleted\" = 0 GROUP BY is_syp",
                      projectId);
}

// A workshop paid in both currencies yields two rows with the same key, one for each side of its
// amount.
DualAmountGroups workshopPaymentsByWorkshop(Tx& tx, const QString& projectId) {
  return keyedCurrencySums(tx,
                           "SELECT \"workshop_id\", \"currency\" = ? AS is_syp, korvane_total(\"amount\") "
                           "FROM \"workshop_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 "
                           "GROUP BY \"workshop_id\", is_syp",
                           projectId);
}

// The key has to stay the first column and the flag the second, as keyedCurrencySums reads them by
// position.
DualAmountGroups supplierPaymentsBySupplier(Tx& tx, const QString& projectId) {
  return keyedCurrencySums(tx,
                           "SELECT \"supplier_id\", \"currency\" = ? AS is_syp, korvane_total(\"amount\") "
                           "FROM \"supplier_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 "
                           "GROUP BY \"supplier_id\", is_syp",
                           projectId);
}

// The same signs as in signedConversionSumsByProject; the CASE expressions have to stay alike for
// the two to agree.
DualAmount signedConversionSums(Tx& tx, const QString& projectId) {
  auto cursor = tx.query(
      "SELECT korvane_total(CASE WHEN \"type\" = 'buy_usd' THEN -\"amount_usd\" ELSE \"amount_usd\" END), "
      "korvane_total(CASE WHEN \"type\" = 'buy_usd' THEN -\"amount_syp\" ELSE \"amount_syp\" END) "
      "FROM \"conversions\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0",
      projectId);
  // An aggregate without GROUP BY returns one row even when no conversion matches, so this covers
  // only a cursor that yields nothing at all.
  if (!cursor.next()) return {};
  return {cursor.get<double>(0), cursor.get<double>(1)};
}

}  // namespace korvane::projectFigures
