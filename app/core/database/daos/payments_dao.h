#pragma once

// The three kinds of payment: from the project's funder, to its workshops and
// to its suppliers; the outgoing lists with the paid party's name, and the
// project-payments signal. Writes run inside the caller's transaction, touch
// one table and catch nothing. A soft delete returns the rows it changed: 0
// when the row is missing or already deleted. Rows that tie on a list's order
// come by creation time, then by insertion order.

#include <QFuture>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "core/database/tables/funder_payments_table.h"
#include "core/database/tables/supplier_payments_table.h"
#include "core/database/tables/suppliers_table.h"
#include "core/database/tables/workshop_payments_table.h"
#include "core/database/tables/workshops_table.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

// One row of the outgoing list: a workshop payment and its workshop's name.
struct WorkshopPaymentWithName {
  WorkshopPaymentRow payment;
  QString workshopName;
};

// One row of the outgoing list: a supplier payment and its supplier's name.
struct SupplierPaymentWithName {
  SupplierPaymentRow payment;
  QString supplierName;
};

using OutgoingPaymentStreams =
    std::pair<Stream<std::vector<WorkshopPaymentWithName>>, Stream<std::vector<SupplierPaymentWithName>>>;

class PaymentsDao {
 public:
  explicit PaymentsDao(AppDatabase& db) : m_db(db) {}
  AppDatabase& attachedDatabase() const { return m_db; }

  const WorkshopPaymentsTable& workshopPaymentsTable() const;
  const SupplierPaymentsTable& supplierPaymentsTable() const;
  const FunderPaymentsTable& funderPaymentsTable() const;
  const WorkshopsTable& workshopsTable() const;
  const SuppliersTable& suppliersTable() const;

  // --- funder payments ---
  // Live funder payments of the project, newest date first.
  Stream<std::vector<FunderPaymentRow>> watchFunderPayments(const QString& projectId) const;
  // The same rows, in no particular order.
  QFuture<std::vector<FunderPaymentRow>> getFunderPaymentsByProject(const QString& projectId) const;
  static std::vector<FunderPaymentRow> getFunderPaymentsByProject(Tx& tx, const QString& projectId);
  qint64 insertFunderPayment(Tx& tx, const FunderPaymentsTableCompanion& companion) const;
  int updateFunderPayment(Tx& tx, const FunderPaymentsTableCompanion& companion) const;
  int softDeleteFunderPayment(Tx& tx, const QString& id) const;

  // --- workshop payments ---
  // Live payments of the workshop, newest date first.
  Stream<std::vector<WorkshopPaymentRow>> watchWorkshopPayments(const QString& workshopId) const;
  // Live payments whose own project_id is the project, whatever the state of
  // their workshop; no order.
  Stream<std::vector<WorkshopPaymentRow>> watchWorkshopPaymentsByProject(const QString& projectId) const;
  QFuture<std::vector<WorkshopPaymentRow>> getWorkshopPaymentsByProject(const QString& projectId) const;
  static std::vector<WorkshopPaymentRow> getWorkshopPaymentsByProject(Tx& tx, const QString& projectId);
  // The live payment with this id; none when missing or deleted.
  QFuture<std::optional<WorkshopPaymentRow>> getWorkshopPaymentById(const QString& id) const;
  static std::optional<WorkshopPaymentRow> getWorkshopPaymentById(Tx& tx, const QString& id);
  qint64 insertWorkshopPayment(Tx& tx, const WorkshopPaymentsTableCompanion& companion) const;
  int updateWorkshopPayment(Tx& tx, const WorkshopPaymentsTableCompanion& companion) const;
  int softDeleteWorkshopPayment(Tx& tx, const QString& id) const;

  // --- supplier payments ---
  Stream<std::vector<SupplierPaymentRow>> watchSupplierPayments(const QString& supplierId) const;
  Stream<std::vector<SupplierPaymentRow>> watchSupplierPaymentsByProject(const QString& projectId) const;
  QFuture<std::vector<SupplierPaymentRow>> getSupplierPaymentsByProject(const QString& projectId) const;
  static std::vector<SupplierPaymentRow> getSupplierPaymentsByProject(Tx& tx, const QString& projectId);
  QFuture<std::optional<SupplierPaymentRow>> getSupplierPaymentById(const QString& id) const;
  static std::optional<SupplierPaymentRow> getSupplierPaymentById(Tx& tx, const QString& id);
  qint64 insertSupplierPayment(Tx& tx, const SupplierPaymentsTableCompanion& companion) const;
  int updateSupplierPayment(Tx& tx, const SupplierPaymentsTableCompanion& companion) const;
  int softDeleteSupplierPayment(Tx& tx, const QString& id) const;

  // --- project level ---
  // A counter 1, 2, 3, ... over the project's workshop, supplier and funder
  // payment lists (in that order): one tick per result of any of them.
  Stream<int> watchProjectPayments(const QString& projectId) const;
  // The project's live payments whose workshop (supplier) is live, with the
  // party's name, newest date first; each side reruns after writes to either
  // of its tables. Workshop side first; the caller combines them.
  OutgoingPaymentStreams getOutgoingPaymentStreams(const QString& projectId) const;
  static std::vector<WorkshopPaymentWithName> getOutgoingWorkshopPayments(Tx& tx, const QString& projectId);
  static std::vector<SupplierPaymentWithName> getOutgoingSupplierPayments(Tx& tx, const QString& projectId);

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
