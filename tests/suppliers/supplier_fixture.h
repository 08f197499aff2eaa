/*
 * Gives supplier tests a database with one stored project and the means to act on it and look
 * inside. Writes go through use cases built on two shared repositories, while rows(), row() and
 * outbox() query the tables directly, so a check does not depend on the repository code under
 * test. The added... helpers join the two paths: they write through a use case and return the
 * stored record. Repositories are built on first use and must be released before the base class
 * tears down.
 */
#pragma once

// The supplier repositories over a database file in a temporary folder, use
// cases on a clock the test sets, one project to hang suppliers under, and
// readers of the stored rows and the outbox.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "core/database/daos/sync_dao.h"
#include "core/database/missing_record_exception.h"
#include "database/database_test_util.h"
#include "features/projects/domain/dual_amount.h"
#include "features/suppliers/data/supplier_payment_repository_impl.h"
#include "features/suppliers/data/supplier_repository_impl.h"
#include "features/suppliers/domain/supplier_validation_exception.h"
#include "features/suppliers/domain/usecases/add_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/add_invoice_usecase.h"
#include "features/suppliers/domain/usecases/add_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/add_supplier_usecase.h"
#include "features/suppliers/domain/usecases/delete_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/delete_invoice_usecase.h"
#include "features/suppliers/domain/usecases/delete_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/delete_supplier_usecase.h"
#include "features/suppliers/domain/usecases/edit_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/edit_invoice_usecase.h"
#include "features/suppliers/domain/usecases/edit_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/edit_supplier_usecase.h"
#include "support/manual_clock.h"

namespace korvane {

// GoogleTest finds PrintTo through the argument's namespace, so this stands in korvane and not in
// korvane::test.
inline void PrintTo(const DualAmount& value, std::ostream* os) { *os << value.toString().toStdString(); }

}  // namespace korvane

namespace korvane::test {

// SetUp stores this project, and the added... helpers use it by default or directly. Expected
// payload texts spell it out as "p1", so a change here must be made there too.
inline const QString kProject = QStringLiteral("p1");
// Local noon of a day, as the forms give dates.
inline QDateTime noon(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(12, 0)); }

// The Arabic message a future failed with, or "" when it succeeded.
template <typename T>
QString refusalOf(QFuture<T> future) {
  // Two exception types become text; any other passes through and fails the test. A successful
  // future's value is dropped.
  try {
    await(future);
  } catch (const SupplierValidationException& refused) {
    return refused.message();
  } catch (const MissingRecordException&) {
    return MissingRecordException::text();
  }
  return {};
}

class SupplierTest : public DatabaseTest {
 protected:
  void SetUp() override {
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert(kProject)); }));
  }
  void TearDown() override {
    // Both repositories were built over db() and its DAOs, so they go before the base class's
    // teardown.
    m_suppliers.reset();
    m_payments.reset();
    DatabaseTest::TearDown();
  }

  SupplierRepositoryImpl& suppliers() {
    // Built once per test and then shared, so all the use cases of a test work on the same
    // repository.
    if (!m_suppliers) m_suppliers = std::make_unique<SupplierRepositoryImpl>(db(), db().suppliersDao(), db().syncDao());
    return *m_suppliers;
  }
  SupplierPaymentRepositoryImpl& payments() {
    if (!m_payments)
      m_payments = std::make_unique<SupplierPaymentRepositoryImpl>(db(), db().paymentsDao(), db().syncDao());
    return *m_payments;
  }

  // Each call builds a new use case; what lasts between calls is the repository, the database and
  // the clock. The delete use cases take no clock.
  AddSupplierUsecase addSupplier() { return AddSupplierUsecase(suppliers(), clock); }
  EditSupplierUsecase editSupplier() { return EditSupplierUsecase(suppliers(), clock); }
  DeleteSupplierUsecase deleteSupplier() { return DeleteSupplierUsecase(suppliers()); }
  AddInvoiceUsecase addInvoice() { return AddInvoiceUsecase(suppliers(), clock); }
  EditInvoiceUsecase editInvoice() { return EditInvoiceUsecase(suppliers(), clock); }
  DeleteInvoiceUsecase deleteInvoice() { return DeleteInvoiceUsecase(suppliers()); }
  AddInvoiceItemUsecase addItem() { return AddInvoiceItemUsecase(suppliers(), clock); }
  EditInvoiceItemUsecase editItem() { return EditInvoiceItemUsecase(suppliers(), clock); }
  DeleteInvoiceItemUsecase deleteItem() { return DeleteInvoiceItemUsecase(suppliers()); }
  AddSupplierPaymentUsecase addPayment() { return AddSupplierPaymentUsecase(payments(), clock); }
  EditSupplierPaymentUsecase editPayment() { return EditSupplierPaymentUsecase(payments(), clock); }
  DeleteSupplierPaymentUsecase deletePayment() { return DeleteSupplierPaymentUsecase(payments()); }

  template <typename Row>
  std::vector<Row> rows() {
    // Being static in a template, the statement is built once per Row type. It has no filter, so
    // rows marked deleted are returned too, and rowid order puts the newest last.
    static const Sql sql =
        Sql::fromDeclarations(std::string("SELECT * FROM \"") + Row::Schema::kSqlName + "\" ORDER BY rowid");
    return await(db().run([](Tx& tx) { return tx.select<Row>(sql); }));
  }
  template <typename Row>
  std::optional<Row> row(const QString& id) {
    static const Sql sql =
        Sql::fromDeclarations(std::string("SELECT * FROM \"") + Row::Schema::kSqlName + "\" WHERE \"id\" = ?");
    // The id is copied into the task and bound as a parameter. An id without a row gives an empty
    // optional.
    return await(db().run([id](Tx& tx) { return tx.selectOne<Row>(sql, id); }));
  }
  std::vector<PendingOperationRow> outbox() {
    // Tests read back() as the newest operation, so they count on getAllOperations returning the
    // oldest first.
    const SyncDao& sync = db().syncDao();
    return await(db().run([&sync](Tx& tx) { return sync.getAllOperations(tx); }));
  }
  static QJsonObject payloadOf(const PendingOperationRow& op) {
    // Text that is not a JSON object gives an empty object, whose keys then read as empty strings.
    return QJsonDocument::fromJson(op.payloadJson.toUtf8()).object();
  }
  double totalOf(const QString& invoiceId) { return row<InvoiceRow>(invoiceId).value().totalAmount; }

  // Adds through the use cases and returns the record as stored.
  Supplier addedSupplier(const QString& name, const QString& material = {}, const QString& projectId = kProject);
  Invoice addedInvoice(const QString& supplierId, AppCurrency currency = AppCurrency::usd,
                       std::optional<QString> description = std::nullopt);
  InvoiceItem addedItem(const QString& invoiceId, double quantity, double unitPrice,
                        const QString& description = QStringLiteral("حديد 12"));
  SupplierPayment addedPayment(const QString& supplierId, double amount, AppCurrency currency = AppCurrency::usd);

  // Later than the April 2024 dates that addedInvoice and addedPayment use.
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};

 private:
  std::unique_ptr<SupplierRepositoryImpl> m_suppliers;
  std::unique_ptr<SupplierPaymentRepositoryImpl> m_payments;
};

}  // namespace korvane::test
