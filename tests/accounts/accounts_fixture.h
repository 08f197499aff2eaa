/*
 * Gives a test new use case objects on demand, all working on one repository per kind and on one
 * clock. A test writes through them and then reads the raw tables, so it sees columns and queued
 * operations that the domain records do not show. The repositories are made at first use and
 * dropped before the base class tears down the database they were built on.
 */
#pragma once

// The funder payment and conversion repositories over a database file in a
// temporary folder holding one project, use cases on a clock the test sets,
// and readers of the stored rows and the outbox.

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>
#include <vector>

#include "core/database/daos/sync_dao.h"
#include "core/utils/clock.h"
#include "database/database_test_util.h"
#include "features/conversions/data/conversion_repository_impl.h"
#include "features/conversions/domain/usecases/add_conversion_usecase.h"
#include "features/conversions/domain/usecases/delete_conversion_usecase.h"
#include "features/conversions/domain/usecases/edit_conversion_usecase.h"
#include "features/payments/data/payment_repository_impl.h"
#include "features/payments/domain/usecases/add_funder_payment_usecase.h"
#include "features/payments/domain/usecases/delete_funder_payment_usecase.h"
#include "features/payments/domain/usecases/edit_funder_payment_usecase.h"
#include "support/manual_clock.h"

namespace korvane::test {

inline const QString kProjectId = QStringLiteral("p1");

class AccountsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert(kProjectId)); }));
  }
  // The order matters: both repositories were given the database and its DAOs, so they go first.
  void TearDown() override {
    m_payments.reset();
    m_conversions.reset();
    DatabaseTest::TearDown();
  }

  // Made at the first call and then kept, so the use cases of a test share one repository.
  PaymentRepositoryImpl& payments() {
    if (!m_payments) m_payments = std::make_unique<PaymentRepositoryImpl>(db(), db().paymentsDao(), db().syncDao());
    return *m_payments;
  }
  ConversionRepositoryImpl& conversions() {
    if (!m_conversions) {
      m_conversions = std::make_unique<ConversionRepositoryImpl>(db(), db().conversionsDao(), db().syncDao());
    }
    return *m_conversions;
  }
  // A new object at each call. Moving the clock between two calls therefore gives the second its
  // own time.
  AddFunderPaymentUsecase addPayment() { return AddFunderPaymentUsecase(payments(), clock); }
  EditFunderPaymentUsecase editPayment() { return EditFunderPaymentUsecase(payments(), clock); }
  DeleteFunderPaymentUsecase deletePayment() { return DeleteFunderPaymentUsecase(payments()); }
  AddConversionUsecase addConversion() { return AddConversionUsecase(conversions(), clock); }
  EditConversionUsecase editConversion() { return EditConversionUsecase(conversions(), clock); }
  DeleteConversionUsecase deleteConversion() { return DeleteConversionUsecase(conversions()); }

  // Every row, deleted ones included, in insertion order.
  std::vector<FunderPaymentRow> paymentRows() {
    return await(db().run(
        [](Tx& tx) { return tx.select<FunderPaymentRow>("SELECT * FROM \"funder_payments\" ORDER BY rowid"); }));
  }
  std::vector<ConversionRow> conversionRows() {
    return await(
        db().run([](Tx& tx) { return tx.select<ConversionRow>("SELECT * FROM \"conversions\" ORDER BY rowid"); }));
  }
  std::vector<PendingOperationRow> outbox() {
    // Capturing the reference is fine because await keeps this function from returning until the
    // query has run.
    const SyncDao& sync = db().syncDao();
    return await(db().run([&sync](Tx& tx) { return sync.getAllOperations(tx); }));
  }
  // Makes every later outbox insert fail, as a full disk or a broken file would.
  void refuseOutboxWrites() {
    // ABORT undoes just the failing INSERT and reports an error; earlier statements of the same
    // transaction stay until that is rolled back. A record left behind after such a failure would
    // thus show that its write was not in one transaction with the outbox entry.
    await(db().run([](Tx& tx) {
      tx.execute(
          "CREATE TRIGGER refuse_outbox BEFORE INSERT ON pending_operations "
          "BEGIN SELECT RAISE(ABORT, 'outbox refused'); END");
    }));
  }

  // Starts eleven days after noon below, so a creation time and a record's own date cannot be
  // mistaken for each other.
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};
  const QDateTime noon{QDate(2024, 4, 20), QTime(12, 0)};

 private:
  std::unique_ptr<PaymentRepositoryImpl> m_payments;
  std::unique_ptr<ConversionRepositoryImpl> m_conversions;
};

}  // namespace korvane::test
