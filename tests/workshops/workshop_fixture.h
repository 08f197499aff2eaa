/*
 * Gives the workshop tests one database, one project row and one settable clock, with use cases
 * built on demand over two shared repositories. SetUp inserts the project, the first call of
 * workshops() or payments() creates that repository, and TearDown drops both before the database
 * goes. Tests write through the use cases, then check the effect through rows() and outbox(),
 * which read the tables directly.
 */
#pragma once

// The workshop repositories over a database file in a temporary folder, use
// cases on a clock the test sets, one project to hang workshops under, and
// readers of the stored rows and the outbox.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <ostream>
#include <vector>

#include "core/database/daos/sync_dao.h"
#include "database/database_test_util.h"
#include "features/meta/domain/app_enums.h"
#include "features/projects/domain/dual_amount.h"
#include "features/workshops/data/workshop_payment_repository_impl.h"
#include "features/workshops/data/workshop_repository_impl.h"
#include "features/workshops/domain/usecases/add_contract_item_usecase.h"
#include "features/workshops/domain/usecases/add_workshop_payment_usecase.h"
#include "features/workshops/domain/usecases/add_workshop_usecase.h"
#include "features/workshops/domain/usecases/delete_contract_item_usecase.h"
#include "features/workshops/domain/usecases/delete_workshop_payment_usecase.h"
#include "features/workshops/domain/usecases/delete_workshop_usecase.h"
#include "features/workshops/domain/usecases/edit_contract_item_usecase.h"
#include "features/workshops/domain/usecases/edit_workshop_payment_usecase.h"
#include "features/workshops/domain/usecases/edit_workshop_usecase.h"
#include "features/workshops/domain/usecases/set_settled_quantity_usecase.h"
#include "support/manual_clock.h"

namespace korvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DualAmount; otherwise a failed comparison would not print the amounts this way.
inline void PrintTo(const DualAmount& value, std::ostream* os) { *os << value.toString().toStdString(); }

}  // namespace korvane

namespace korvane::test {

inline const QString kProject = QStringLiteral("p1");

class WorkshopTest : public DatabaseTest {
 protected:
  // A derived fixture that overrides this must call it before adding a workshop, because
  // addedWorkshop() uses this project by default.
  void SetUp() override {
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert(kProject)); }));
  }
  void TearDown() override {
    // The repositories were built from db() and its DAOs, so they go first, while the database
    // still exists.
    m_workshops.reset();
    m_payments.reset();
    DatabaseTest::TearDown();
  }

  WorkshopRepositoryImpl& workshops() {
    // Created on first use and kept for the rest of the test, so the use cases below share one
    // repository.
    if (!m_workshops) m_workshops = std::make_unique<WorkshopRepositoryImpl>(db(), db().workshopsDao(), db().syncDao());
    return *m_workshops;
  }
  WorkshopPaymentRepositoryImpl& payments() {
    if (!m_payments)
      m_payments = std::make_unique<WorkshopPaymentRepositoryImpl>(db(), db().paymentsDao(), db().syncDao());
    return *m_payments;
  }

  // Every call returns a new use case by value. In await(addWorkshop().call(...)) that temporary
  // lives until the end of the full expression, which is after the wait.
  AddWorkshopUsecase addWorkshop() { return AddWorkshopUsecase(workshops(), clock); }
  EditWorkshopUsecase editWorkshop() { return EditWorkshopUsecase(workshops(), clock); }
  DeleteWorkshopUsecase deleteWorkshop() { return DeleteWorkshopUsecase(workshops()); }
  AddContractItemUsecase addItem() { return AddContractItemUsecase(workshops(), units, clock); }
  EditContractItemUsecase editItem() { return EditContractItemUsecase(workshops(), units, clock); }
  DeleteContractItemUsecase deleteItem() { return DeleteContractItemUsecase(workshops()); }
  SetSettledQuantityUsecase settle() { return SetSettledQuantityUsecase(workshops(), clock); }
  AddWorkshopPaymentUsecase addPayment() { return AddWorkshopPaymentUsecase(payments(), clock); }
  EditWorkshopPaymentUsecase editPayment() { return EditWorkshopPaymentUsecase(payments(), clock); }
  DeleteWorkshopPaymentUsecase deletePayment() { return DeleteWorkshopPaymentUsecase(payments()); }

  // There is no filter on deleted rows, so tests can look at a row that the repository already
  // hides.
  template <typename Row>
  std::vector<Row> rows() {
    // The static belongs to one instantiation of the template, so the statement is built once per
    // row type.
    static const Sql sql =
        Sql::fromDeclarations(std::string("SELECT * FROM \"") + Row::Schema::kSqlName + "\" ORDER BY rowid");
    return await(db().run([](Tx& tx) { return tx.select<Row>(sql); }));
  }
  std::vector<PendingOperationRow> outbox() {
    const SyncDao& sync = db().syncDao();
    return await(db().run([&sync](Tx& tx) { return sync.getAllOperations(tx); }));
  }
  static QJsonObject payloadOf(const PendingOperationRow& op) {
    // A payload that is not a JSON object gives an empty object, so value() on it is undefined,
    // which is not the same as null.
    return QJsonDocument::fromJson(op.payloadJson.toUtf8()).object();
  }

  // Adds a workshop of the project through the use case and returns it as stored.
  Workshop addedWorkshop(const QString& name, const QString& category = {}, const QString& projectId = kProject);
  ContractItem addedItem(const QString& workshopId, const QString& description, double unitPrice,
                         AppCurrency currency = AppCurrency::usd, const QString& unit = QStringLiteral("م2"));
  WorkshopPayment addedPayment(const QString& workshopId, double amount, AppCurrency currency = AppCurrency::usd,
                               std::optional<QString> note = std::nullopt);

  // Time stands still unless a test moves it, so a stored creation time can be compared with
  // clock.now().
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};
  // The default unit of addedItem() has to be in this list, or the add use case refuses the item.
  QStringList units = AppEnums::defaults().contractUnits;

 private:
  std::unique_ptr<WorkshopRepositoryImpl> m_workshops;
  std::unique_ptr<WorkshopPaymentRepositoryImpl> m_payments;
};

}  // namespace korvane::test
