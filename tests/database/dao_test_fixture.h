/*
 * Gives DAO tests one pattern: build a companion with a helper, commit it with write(), then read
 * it back with await() or follow it with a Recorder. write() returns only after the change
 * announcement has been pumped, so a Recorder created next starts from a settled state and its
 * emission counts can be predicted. Times are whole days counted from one fixed moment, which lets
 * tests state an expected order with small numbers.
 */
#pragma once

// Shared pieces of the DAO tests: a database on a temporary file, the six
// DAOs over it, a recorder of stream emissions that waits on the UI thread,
// and companions for rows with the fields the tests vary.

#include <gtest/gtest.h>
#include <QDateTime>
#include <QString>
#include <QTest>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/daos/conversions_dao.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/daos/projects_dao.h"
#include "core/database/daos/statements_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/sync_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "core/state/stream.h"
#include "database/database_test_util.h"

namespace korvane::test {

// Listens at construction and keeps every value and error in order.
template <typename T>
class Recorder {
 public:
  // Both listeners capture this and append to the vectors below, so the recorder must stay at the
  // same address while it is subscribed.
  explicit Recorder(const Stream<T>& stream) {
    m_sub = stream.listen([this](const T& v) { values.push_back(v); },
                          [this](std::exception_ptr e) {
                            try {
                              // An exception_ptr gives no access to its message, so the error is
                              // rethrown and caught here to keep its what() text.
                              std::rethrow_exception(e);
                            } catch (const std::exception& ex) {
                              errors.push_back(ex.what());
                            }
                          });
  }
  // A copy would share listeners that still write into the first recorder. Deleting the copy
  // operations also leaves the class without implicit moves.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Waits until count values have arrived, then returns the last one.
  const T& waitFor(std::size_t count) {
    // Runs the event loop for up to 10 seconds, so streams can deliver meanwhile. The test is "at
    // least count": if three values are already there, waitFor(1) returns the third at once.
    const bool arrived = QTest::qWaitFor([&] { return values.size() >= count; }, 10000);
    // Throws because gtest's ASSERT macros need a void function and this one must return a
    // reference. The exception fails the test and tells how many values came.
    if (!arrived)
      throw std::runtime_error("expected " + std::to_string(count) + " values, got " + std::to_string(values.size()));
    // Needs a count of at least 1, as back() on an empty vector is undefined. The reference holds
    // only until the next value is appended, so copy the value if it is needed after more events
    // run.
    return values.back();
  }
  // Lets pending reruns finish, so that a test can say nothing more came.
  void settle() {
    // Ten rounds of at least 5 ms, about 50 ms in all, give a rerun that itself queues more work
    // several chances to finish.
    for (int i = 0; i < 10; ++i) {
      QTest::qWait(5);
      pumpEvents();
    }
  }
  void cancel() { m_sub.cancel(); }

  std::vector<T> values;
  std::vector<std::string> errors;

 private:
  // Declared last, so it is destroyed first, while the vectors that the listeners write to still
  // exist.
  Subscription m_sub;
};

// Day n after a fixed moment, in seconds: day(0) is 1700000000 and day(1) is 1700086400. The cast
// makes the product 64-bit; a 32-bit int would overflow from day 24856 on.
inline QDateTime day(int n) { return at(1700000000 + qint64(n) * 86400); }

// Keeps the order of the rows, so comparing the result with an Ids list checks the sorting of a
// query as well as its content.
template <typename Row>
std::vector<QString> idsOf(const std::vector<Row>& rows) {
  std::vector<QString> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}
// For queries whose order is not under test. Expected lists must be written in QString order,
// where "i-odd" comes before "i1" because '-' sorts before '1'.
template <typename Row>
std::vector<QString> sortedIdsOf(const std::vector<Row>& rows) {
  auto ids = idsOf(rows);
  std::sort(ids.begin(), ids.end());
  return ids;
}
using Ids = std::vector<QString>;

// Adds the DAOs, a committing write and row builders to the database fixture. The accessors make a
// new DAO from db() on each call, so the fixture itself keeps none bound to a database that
// closeDb() has closed.
class DaoTest : public DatabaseTest {
 protected:
  ProjectsDao projects() { return ProjectsDao(db()); }
  WorkshopsDao workshops() { return WorkshopsDao(db()); }
  SuppliersDao suppliers() { return SuppliersDao(db()); }
  PaymentsDao payments() { return PaymentsDao(db()); }
  ConversionsDao conversions() { return ConversionsDao(db()); }
  StatementsDao statements() { return StatementsDao(db()); }

  // Commits, then delivers the change announcement, so that a live query
  // listened to afterwards does not see this write as a later change.
  template <typename F>
  auto write(F body) {
    auto future = db().transaction(std::move(body));
    // A void result cannot be stored in a variable, so that case has its own branch. Both branches
    // await the commit first and pump events second; without the pump, a stream listened to next
    // could count this write as a later change and shift the numbers given to waitFor.
    if constexpr (std::is_void_v<decltype(await(future))>) {
      await(future);
      pumpEvents();
    } else {
      // Held in a local, because the events must be pumped between the commit and the return.
      auto result = await(future);
      pumpEvents();
      return result;
    }
  }

  // Here created moves both createdAt and updatedAt, so rows can be ordered by age; left out, both
  // are day(0).
  static ProjectsTableCompanion project(const QString& id, int created = 0) {
    return ProjectsTableCompanion::insert({.id = id,
                                           .name = "مشروع " + id,
                                           .type = QStringLiteral("هيكل"),
                                           .createdAt = day(created),
                                           .updatedAt = day(created)});
  }
  static WorkshopsTableCompanion workshop(const QString& id, const QString& projectId, int created = 0) {
    return WorkshopsTableCompanion::insert({.id = id,
                                            .projectId = projectId,
                                            .name = "ورشة " + id,
                                            .category = QStringLiteral("كهرباء"),
                                            .createdAt = day(created),
                                            .updatedAt = day(created)});
  }
  static ContractItemsTableCompanion contractItem(const QString& id, const QString& workshopId, int created = 0) {
    return ContractItemsTableCompanion::insert({.id = id,
                                                .workshopId = workshopId,
                                                .description = QStringLiteral("بند"),
                                                .unit = QStringLiteral("م2"),
                                                .createdAt = day(created),
                                                .updatedAt = day(created)});
  }
  // Only the payment date varies and createdAt stays at day(0), so an expected order by date
  // cannot come from creation time.
  static WorkshopPaymentsTableCompanion workshopPayment(const QString& id, const QString& workshopId,
                                                        const QString& projectId, int date = 0) {
    return WorkshopPaymentsTableCompanion::insert({.id = id,
                                                   .workshopId = workshopId,
                                                   .projectId = projectId,
                                                   .amount = 100.0,
                                                   .date = day(date),
                                                   .createdAt = day(0),
                                                   .updatedAt = day(0)});
  }
  static SuppliersTableCompanion supplier(const QString& id, const QString& projectId, int created = 0) {
    return SuppliersTableCompanion::insert({.id = id,
                                            .projectId = projectId,
                                            .name = "مورد " + id,
                                            .material = QStringLiteral("حديد"),
                                            .createdAt = day(created),
                                            .updatedAt = day(created)});
  }
  // The supplier and project ids are taken as given and not matched with each other, which lets a
  // test build an invoice whose project differs from its supplier's. No total is set here.
  static InvoicesTableCompanion invoice(const QString& id, const QString& supplierId, const QString& projectId,
                                        int date = 0) {
    return InvoicesTableCompanion::insert({.id = id,
                                           .supplierId = supplierId,
                                           .projectId = projectId,
                                           .date = day(date),
                                           .createdAt = day(0),
                                           .updatedAt = day(0)});
  }
  // Quantity and unit price are free because invoice totals are built from their product, as in 3
  // * 5 = 15. There is no date parameter, so created is what sets items apart in time.
  static InvoiceItemsTableCompanion invoiceItem(const QString& id, const QString& invoiceId, double quantity,
                                                double unitPrice, int created = 0) {
    return InvoiceItemsTableCompanion::insert({.id = id,
                                               .invoiceId = invoiceId,
                                               .description = QStringLiteral("مادة"),
                                               .quantity = quantity,
                                               .unitPrice = unitPrice,
                                               .createdAt = day(created),
                                               .updatedAt = day(created)});
  }
  static SupplierPaymentsTableCompanion supplierPayment(const QString& id, const QString& supplierId,
                                                        const QString& projectId, int date = 0) {
    return SupplierPaymentsTableCompanion::insert({.id = id,
                                                   .supplierId = supplierId,
                                                   .projectId = projectId,
                                                   .amount = 50.0,
                                                   .date = day(date),
                                                   .createdAt = day(0),
                                                   .updatedAt = day(0)});
  }
  static FunderPaymentsTableCompanion funderPayment(const QString& id, const QString& projectId, int date = 0) {
    return FunderPaymentsTableCompanion::insert({.id = id,
                                                 .projectId = projectId,
                                                 .amount = 1000.0,
                                                 .date = day(date),
                                                 .createdAt = day(0),
                                                 .updatedAt = day(0)});
  }
  // The fixed amounts agree with the rate: 100 * 13000 = 1300000. Change them together.
  static ConversionsTableCompanion conversion(const QString& id, const QString& projectId, int date = 0) {
    return ConversionsTableCompanion::insert({.id = id,
                                              .projectId = projectId,
                                              .type = QStringLiteral("sell_usd"),
                                              .amountUsd = 100.0,
                                              .amountSyp = 1300000.0,
                                              .rate = 13000.0,
                                              .date = day(date),
                                              .createdAt = day(0),
                                              .updatedAt = day(0)});
  }
  // The period starts and ends on the statement's own date, so a single number places the whole
  // statement in time.
  static StatementsTableCompanion statement(const QString& id, const QString& projectId, int date = 0) {
    return StatementsTableCompanion::insert({.id = id,
                                             .projectId = projectId,
                                             .title = QString(),
                                             .date = day(date),
                                             .periodFrom = day(date),
                                             .periodTo = day(date),
                                             .createdAt = day(0),
                                             .updatedAt = day(0)});
  }
  // As with payments, date alone varies, so items given days 6 and 2 can be told apart only by it
  // and not by createdAt.
  static StatementItemsTableCompanion statementItem(const QString& id, const QString& statementId, int date = 0) {
    return StatementItemsTableCompanion::insert({.id = id,
                                                 .statementId = statementId,
                                                 .description = QStringLiteral("بند"),
                                                 .entryType = QStringLiteral("expense"),
                                                 .amountUsd = 10.0,
                                                 .date = day(date),
                                                 .createdAt = day(0),
                                                 .updatedAt = day(0)});
  }
};

}  // namespace korvane::test
