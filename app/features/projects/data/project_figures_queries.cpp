#include "features/projects/data/project_figures_queries.h"

#include "core/constants/app_currency.h"

namespace korvane::projectFigures {

namespace {

// Rows of (is_syp, sum): a label other than the pound label exactly is dollars.
DualAmount currencySums(Tx& tx, Sql sql, const QString& projectId) {
  DualAmount sum;
  auto cursor = tx.query(sql, AppCurrency::syp.label(), projectId);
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
    groups.add(cursor.get<QString>(0), cursor.get<double>(2), cursor.get<qint64>(1) ? syp : usd);
  }
  return groups;
}

}  // namespace

DualAmount sumFunderPayments(Tx& tx, const QString& projectId) {
  return currencySums(tx,
                      "SELECT \"currency\" = ? AS is_syp, TOTAL(\"amount\") FROM \"funder_payments\" "
                      "WHERE \"project_id\" = ? AND \"is_deleted\" = 0 GROUP BY is_syp",
                      projectId);
}

DualAmount sumWorkshopPayments(Tx& tx, const QString& projectId) {
  return currencySums(tx,
                      "SELECT \"currency\" = ? AS is_syp, TOTAL(\"amount\") FROM \"workshop_payments\" "
                      "WHERE \"project_id\" = ? AND \"is_deleted\" = 0 GROUP BY is_syp",
                      projectId);
}

DualAmount sumSupplierPayments(Tx& tx, const QString& projectId) {
  return currencySums(tx,
                      "SELECT \"currency\" = ? AS is_syp, TOTAL(\"amount\") FROM \"supplier_payments\" "
                      "WHERE \"project_id\" = ? AND \"is_deleted\" = 0 GROUP BY is_syp",
                      projectId);
}

DualAmountGroups workshopPaymentsByWorkshop(Tx& tx, const QString& projectId) {
  return keyedCurrencySums(tx,
                           "SELECT \"workshop_id\", \"currency\" = ? AS is_syp, TOTAL(\"amount\") "
                           "FROM \"workshop_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 "
                           "GROUP BY \"workshop_id\", is_syp",
                           projectId);
}

DualAmountGroups supplierPaymentsBySupplier(Tx& tx, const QString& projectId) {
  return keyedCurrencySums(tx,
                           "SELECT \"supplier_id\", \"currency\" = ? AS is_syp, TOTAL(\"amount\") "
                           "FROM \"supplier_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 "
                           "GROUP BY \"supplier_id\", is_syp",
                           projectId);
}

DualAmount signedConversionSums(Tx& tx, const QString& projectId) {
  auto cursor = tx.query(
      "SELECT TOTAL(CASE WHEN \"type\" = 'buy_usd' THEN -\"amount_usd\" ELSE \"amount_usd\" END), "
      "TOTAL(CASE WHEN \"type\" = 'buy_usd' THEN -\"amount_syp\" ELSE \"amount_syp\" END) "
      "FROM \"conversions\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0",
      projectId);
  if (!cursor.next()) return {};
  return {cursor.get<double>(0), cursor.get<double>(1)};
}

}  // namespace korvane::projectFigures
