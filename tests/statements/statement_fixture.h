/*
 * Gives statement tests one fixture with two ways in: use cases that go through the repository,
 * and writers that put rows straight into the tables. Both work on the same database, and the
 * readers show what either has left there. Calls wait for their futures, so a test reads as a
 * plain sequence of steps. Project p1 is in place before the test body starts, and the writers use
 * it by default.
 */
#pragma once

// Statements over a database file in a temporary folder: the repository and
// use cases on a clock the test sets, readers of the stored rows and the
// outbox, and writers of the project movements that the figures read.

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>
#include <ostream>
#include <vector>

#include "core/database/daos/statements_dao.h"
#include "core/database/daos/sync_dao.h"
#include "database/database_test_util.h"
#include "features/statements/data/statement_repository_impl.h"
#include "features/statements/domain/statement_computation.h"
#include "features/statements/domain/usecases/add_statement_item_usecase.h"
#include "features/statements/domain/usecases/add_statement_usecase.h"
#include "features/statements/domain/usecases/delete_statement_item_usecase.h"
#include "features/statements/domain/usecases/delete_statement_usecase.h"
#include "features/statements/domain/usecases/edit_statement_item_usecase.h"
#include "features/statements/domain/usecases/edit_statement_usecase.h"
#include "support/manual_clock.h"

namespace korvane {

// GoogleTest finds these printers by argument-dependent lookup, so they have to stay in korvane
// beside the types and not move into korvane::test.
inline void PrintTo(const DualAmount& value, std::ostream* os) { *os << value.toString().toStdString(); }
inline void PrintTo(const StatementExpenseRow& r, std::ostream* os) {
  *os << r.label.toStdString() << " " << r.amount.toString().toStdString() << " "
      << r.itemId.value_or(QStringLiteral("-")).toStdString();
}

namespace test {

// The currency texts as the payment rows store them, hence data and not labels to translate.
inline const QString kUsd = QStringLiteral("دولار");
inline const QString kSyp = QStringLiteral("سوري");

class StatementTest : public DatabaseTest {
 protected:
  void SetUp() override {
    write([](Tx& tx) { tx.insert(projectInsert(QStringLiteral("p1"))); });
  }
  void TearDown() override {
    // The repository is built on the database and its DAOs, so it has to go before the base class
    // tears them down.
    m_repository.reset();
    DatabaseTest::TearDown();
  }

  // Made on first use and then kept, so the use cases of one test share a single repository, and
  // tests that only write rows never build one.
  StatementRepositoryImpl& repository() {
    if (!m_repository) {
      m_repository = std::make_unique<StatementRepositoryImpl>(db(), db().statementsDao(), db().syncDao());
    }
    return *m_repository;
  }
  AddStatementUsecase addStatement() { return AddStatementUsecase(repository(), clock); }
  EditStatementUsecase editStatement() { return EditStatementUsecase(repository(), clock); }
  DeleteStatementUsecase deleteStatement() { return DeleteStatementUsecase(repository()); }
  AddStatementItemUsecase addItem() { return AddStatementItemUsecase(repository(), clock); }
  EditStatementItemUsecase editItem() { return EditStatementItemUsecase(repository(), clock); }
  DeleteStatementItemUsecase deleteItem() { return DeleteStatementItemUsecase(repository()); }

  // Runs the body in one transaction and blocks until it is over, so a following read sees its
  // rows.
  template <typename F>
  void write(F body) {
    await(db().transaction(std::move(body)));
  }

  // Ordered by rowid, which follows the order of insertion here, and without a filter, so rows
  // marked as deleted are returned too.
  std::vector<StatementRow> statementRows() {
    return await(
        db().run([](Tx& tx) { return tx.select<StatementRow>("SELECT * FROM \"statements\" ORDER BY rowid"); }));
  }
  std::vector<StatementItemRow> itemRows() {
    return await(db().run(
        [](Tx& tx) { return tx.select<StatementItemRow>("SELECT * FROM \"statement_items\" ORDER BY rowid"); }));
  }
  std::vector<PendingOperationRow> outbox() {
    const SyncDao& sync = db().syncDao();
    return await(db().run([&sync](Tx& tx) { return sync.getAllOperations(tx); }));
  }

  // Rows written straight into the tables, as another device's sync would.
  // Times are days after a fixed start; ids are made up from a counter.
  QDateTime day(int n) const { return at(1704067200 + qint64(n) * 86400); }
  // Raises the counter first, so ids start at 1. The counter is shared by all prefixes: a workshop
  // w1 is followed by a payment wp2.
  QString nextId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(++m_next); }

  QString workshop(const QString& name, bool deleted = false, const QString& projectId = QStringLiteral("p1"));
  QString supplier(const QString& name, bool deleted = false, const QString& projectId = QStringLiteral("p1"));
  void workshopPayment(const QString& workshopId, double amount, const QString& currency, bool deleted = false,
                       const QString& projectId = QStringLiteral("p1"));
  void supplierPayment(const QString& supplierId, double amount, const QString& currency,
                       const QString& projectId = QStringLiteral("p1"));
  void funderPayment(double amount, const QString& currency, const QString& projectId = QStringLiteral("p1"));
  void conversion(const QString& type, double usd, double syp, int date = 0, bool deleted = false,
                  const QString& projectId = QStringLiteral("p1"));
  // Both date and created are day numbers for day(), not timestamps.
  QString statement(double percent, int date = 0, int created = 0, bool deleted = false,
                    const QString& projectId = QStringLiteral("p1"));
  QString item(const QString& statementId, const QString& description, double usd, double syp,
               const QString& entryType = QStringLiteral("expense"), bool deleted = false);

  // Stands still until a test sets it, so a test that needs an edit to be later than the add has
  // to move it on.
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};

 private:
  std::unique_ptr<StatementRepositoryImpl> m_repository;
  // GoogleTest builds a new fixture for each test, so ids and days restart with it.
  int m_next = 0;
};

}  // namespace test
}  // namespace korvane
