/*
 * Reads and writes funder, workshop and supplier payments, each kind in its own table with the
 * same set of operations. One-shot reads run a static query that takes a Tx, so code already
 * inside a transaction can call the same query directly. Streams rerun their query after a commit
 * that wrote a table named in their set, so that set has to cover each table whose rows can change
 * the result. The project-level part builds on this: one signal merged from the three payment
 * lists, and two outgoing lists that join each payment to the party it was paid to.
 */
#include "core/database/daos/payments_dao.h"

#include "core/database/daos/dao_support.h"
#include "core/database/revision_signals.h"

namespace korvane {

const WorkshopPaymentsTable& PaymentsDao::workshopPaymentsTable() const { return m_db.workshopPaymentsTable(); }
const SupplierPaymentsTable& PaymentsDao::supplierPaymentsTable() const { return m_db.supplierPaymentsTable(); }
const FunderPaymentsTable& PaymentsDao::funderPaymentsTable() const { return m_db.funderPaymentsTable(); }
const WorkshopsTable& PaymentsDao::workshopsTable() const { return m_db.workshopsTable(); }
const SuppliersTable& PaymentsDao::suppliersTable() const { return m_db.suppliersTable(); }

// --- funder payments ---

Stream<std::vector<FunderPaymentRow>> PaymentsDao::watchFunderPayments(const QString& projectId) const {
  // This ordered query is separate from getFunderPaymentsByProject, which has the same filter but
  // no ORDER BY. A change to the filter has to be made in both, or the live list and the one-shot
  // read will disagree on which payments count.
  return dao::watch(m_db, {TableId::funderPayments}, [projectId](Tx& tx) {
    return tx.select<FunderPaymentRow>(
        "SELECT * FROM \"funder_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
        "\"created_at\" DESC, \"rowid\" DESC",
        projectId);
  });
}

QFuture<std::vector<FunderPaymentRow>> PaymentsDao::getFunderPaymentsByProject(const QString& projectId) const {
  // Passing tx selects the static overload, so the lambda needs no pointer to this DAO. It holds
  // its own copy of projectId, since the body runs on the worker and not within this call.
  return dao::read(m_db, [projectId](Tx& tx) { return getFunderPaymentsByProject(tx, projectId); });
}

std::vector<FunderPaymentRow> PaymentsDao::getFunderPaymentsByProject(Tx& tx, const QString& projectId) {
  // Without an ORDER BY, SQLite may return the rows in any order. Callers that show them or take
  // the first one must sort them first.
  return tx.select<FunderPaymentRow>(
      "SELECT * FROM \"funder_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0", projectId);
}

qint64 PaymentsDao::insertFunderPayment(Tx& tx, const FunderPaymentsTableCompanion& companion) const {
  return tx.insert(companion);
}

int PaymentsDao::updateFunderPayment(Tx& tx, const FunderPaymentsTableCompanion& companion) const {
  // Throws std::invalid_argument when the companion has no id, before any SQL runs. Columns left
  // unset in the companion are not part of the update.
  return dao::updateById(tx, companion);
}

int PaymentsDao::softDeleteFunderPayment(Tx& tx, const QString& id) const {
  // Marks the row instead of removing it, which is why the reads here filter on is_deleted. The
  // update time moves on in the same write.
  return dao::softDelete<FunderPaymentsTableCompanion>(tx, id);
}

// --- workshop payments ---

Stream<std::vector<WorkshopPaymentRow>> PaymentsDao::watchWorkshopPayments(const QString& workshopId) const {
  // Filters on the payment's own workshop_id and never reads the workshops table, so payments of a
  // soft-deleted workshop still appear here. That is also why workshopPayments alone is enough in
  // the table set.
  return dao::watch(m_db, {TableId::workshopPayments}, [workshopId](Tx& tx) {
    return tx.select<WorkshopPaymentRow>(
        "SELECT * FROM \"workshop_payments\" WHERE \"workshop_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
        "\"created_at\" DESC, \"rowid\" DESC",
        workshopId);
  });
}

Stream<std::vector<WorkshopPaymentRow>> PaymentsDao::watchWorkshopPaymentsByProject(const QString& projectId) const {
  // Reuses the static query, so this stream and the one-shot read below give the same unordered
  // rows for the same data.
  return dao::watch(m_db, {TableId::workshopPayments},
                    [projectId](Tx& tx) { return getWorkshopPaymentsByProject(tx, projectId); });
}

QFuture<std::vector<WorkshopPaymentRow>> PaymentsDao::getWorkshopPaymentsByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getWorkshopPaymentsByProject(tx, projectId); });
}

std::vector<WorkshopPaymentRow> PaymentsDao::getWorkshopPaymentsByProject(Tx& tx, const QString& projectId) {
  return tx.select<WorkshopPaymentRow>(
      "SELECT * FROM \"workshop_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0", projectId);
}

QFuture<std::optional<WorkshopPaymentRow>> PaymentsDao::getWorkshopPaymentById(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return getWorkshopPaymentById(tx, id); });
}

std::optional<WorkshopPaymentRow> PaymentsDao::getWorkshopPaymentById(Tx& tx, const QString& id) {
  // A soft-deleted payment gives an empty optional, just like an unknown id, so the caller cannot
  // tell the two apart from this result.
  return tx.selectOne<WorkshopPaymentRow>("SELECT * FROM \"workshop_payments\" WHERE \"id\" = ? AND \"is_deleted\" = 0",
                                          id);
}

qint64 PaymentsDao::insertWorkshopPayment(Tx& tx, const WorkshopPaymentsTableCompanion& companion) const {
  return tx.insert(companion);
}

int PaymentsDao::updateWorkshopPayment(Tx& tx, const WorkshopPaymentsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int PaymentsDao::softDeleteWorkshopPayment(Tx& tx, const QString& id) const {
  return dao::softDelete<WorkshopPaymentsTableCompanion>(tx, id);
}

// --- supplier payments ---

Stream<std::vector<SupplierPaymentRow>> PaymentsDao::watchSupplierPayments(const QString& supplierId) const {
  // Mirrors watchWorkshopPayments: the supplier's own state is not checked, and a write to
  // suppliers alone does not rerun the query.
  return dao::watch(m_db, {TableId::supplierPayments}, [supplierId](Tx& tx) {
    return tx.select<SupplierPaymentRow>(
        "SELECT * FROM \"supplier_payments\" WHERE \"supplier_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
        "\"created_at\" DESC, \"rowid\" DESC",
        supplierId);
  });
}

Stream<std::vector<SupplierPaymentRow>> PaymentsDao::watchSupplierPaymentsByProject(const QString& projectId) const {
  return dao::watch(m_db, {TableId::supplierPayments},
                    [projectId](Tx& tx) { return getSupplierPaymentsByProject(tx, projectId); });
}

QFuture<std::vector<SupplierPaymentRow>> PaymentsDao::getSupplierPaymentsByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getSupplierPaymentsByProject(tx, projectId); });
}

std::vector<SupplierPaymentRow> PaymentsDao::getSupplierPaymentsByProject(Tx& tx, const QString& projectId) {
  return tx.select<SupplierPaymentRow>(
      "SELECT * FROM \"supplier_payments\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0", projectId);
}

QFuture<std::optional<SupplierPaymentRow>> PaymentsDao::getSupplierPaymentById(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return getSupplierPaymentById(tx, id); });
}

std::optional<SupplierPaymentRow> PaymentsDao::getSupplierPaymentById(Tx& tx, const QString& id) {
  return tx.selectOne<SupplierPaymentRow>("SELECT * FROM \"supplier_payments\" WHERE \"id\" = ? AND \"is_deleted\" = 0",
                                          id);
}

qint64 PaymentsDao::insertSupplierPayment(Tx& tx, const SupplierPaymentsTableCompanion& companion) const {
  return tx.insert(companion);
}

int PaymentsDao::updateSupplierPayment(Tx& tx, const SupplierPaymentsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int PaymentsDao::softDeleteSupplierPayment(Tx& tx, const QString& id) const {
  return dao::softDelete<SupplierPaymentsTableCompanion>(tx, id);
}

// --- project level ---

Stream<int> PaymentsDao::watchProjectPayments(const QString& projectId) const {
  // Only the arrival of a result counts here, not its rows, so it does not matter that the funder
  // list is ordered and the other two are not. Each source watches one payment table; renaming or
  // deleting a workshop or supplier gives no tick.
  return mergeRevisionSignals({asRevisionSource(watchWorkshopPaymentsByProject(projectId)),
                               asRevisionSource(watchSupplierPaymentsByProject(projectId)),
                               asRevisionSource(watchFunderPayments(projectId))});
}

OutgoingPaymentStreams PaymentsDao::getOutgoingPaymentStreams(const QString& projectId) const {
  // Both tables are watched because the query reads the workshop's name and is_deleted. With
  // workshopPayments alone, a renamed workshop would keep its old name in the list until the next
  // payment write.
  auto workshopSide = dao::watch(m_db, {TableId::workshopPayments, TableId::workshops},
                                 [projectId](Tx& tx) { return getOutgoingWorkshopPayments(tx, projectId); });
  // Kept as a second stream, so a write that touches only the supplier tables reruns this side and
  // leaves the workshop side alone.
  auto supplierSide = dao::watch(m_db, {TableId::supplierPayments, TableId::suppliers},
                                 [projectId](Tx& tx) { return getOutgoingSupplierPayments(tx, projectId); });
  return {std::move(workshopSide), std::move(supplierSide)};
}

std::vector<WorkshopPaymentWithName> PaymentsDao::getOutgoingWorkshopPayments(Tx& tx, const QString& projectId) {
  // The inner join drops payments whose workshop row is missing, and the last condition drops
  // those whose workshop is soft-deleted. The result can therefore be shorter than
  // getWorkshopPaymentsByProject for the same project.
  auto cursor = tx.query(
      "SELECT \"p\".*, \"w\".\"name\" AS \"party_name\" FROM \"workshop_payments\" AS \"p\""
      " JOIN \"workshops\" AS \"w\" ON \"w\".\"id\" = \"p\".\"workshop_id\""
      " WHERE \"p\".\"project_id\" = ? AND \"p\".\"is_deleted\" = 0 AND \"w\".\"is_deleted\" = 0"
      " ORDER BY \"p\".\"date\" DESC, \"p\".\"created_at\" DESC, \"p\".\"rowid\" DESC",
      projectId);
  std::vector<WorkshopPaymentWithName> rows;
  // party_name is selected after p.*, so it is the last column whatever the width of the payments
  // table. If p.* gives 12 columns, columnCount() is 13 and the name is at index 12. A column
  // added after party_name in the SELECT would break this.
  const int nameColumn = cursor.columnCount() - 1;
  while (cursor.next()) rows.push_back({cursor.read<WorkshopPaymentRow>(), cursor.get<QString>(nameColumn)});
  return rows;
}

std::vector<SupplierPaymentWithName> PaymentsDao::getOutgoingSupplierPayments(Tx& tx, const QString& projectId) {
  auto cursor = tx.query(
      "SELECT \"p\".*, \"s\".\"name\" AS \"party_name\" FROM \"supplier_payments\" AS \"p\""
      " JOIN \"suppliers\" AS \"s\" ON \"s\".\"id\" = \"p\".\"supplier_id\""
      " WHERE \"p\".\"project_id\" = ? AND \"p\".\"is_deleted\" = 0 AND \"s\".\"is_deleted\" = 0"
      " ORDER BY \"p\".\"date\" DESC, \"p\".\"created_at\" DESC, \"p\".\"rowid\" DESC",
      projectId);
  std::vector<SupplierPaymentWithName> rows;
  // Same rule as on the workshop side: party_name has to stay the last selected column.
  const int nameColumn = cursor.columnCount() - 1;
  while (cursor.next()) rows.push_back({cursor.read<SupplierPaymentRow>(), cursor.get<QString>(nameColumn)});
  return rows;
}

}  // namespace korvane
