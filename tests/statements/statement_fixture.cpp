/*
 * Writes project movements and statements as plain table rows, bypassing the repository and the
 * use cases. Each writer draws an id from the fixture's shared counter, works out its times, and
 * inserts one row in a transaction of its own that has finished when the writer returns. Values go
 * in as given, which lets tests store deleted rows, negative amounts and unknown kinds. Writers of
 * rows that others refer to return the id, so a workshop, supplier or statement is made before its
 * payments or items.
 */
#include "statements/statement_fixture.h"

namespace korvane::test {

QString StatementTest::workshop(const QString& name, bool deleted, const QString& projectId) {
  const QString id = nextId("w");
  // Read after nextId has raised the counter, so the order of these calls is also the order of
  // creation times: the first row of a test gets day 1, the next such row a later day. Swapping
  // the two lines would shift the times by a day.
  const QDateTime t = day(m_next);
  // The row's values are captured by copy, so the body does not depend on references to the
  // caller's arguments.
  write([=](Tx& tx) {
    tx.insert(WorkshopsTableCompanion::insert({.id = id,
                                               .projectId = projectId,
                                               .name = name,
                                               .category = QStringLiteral("كهرباء"),
                                               .createdAt = t,
                                               .updatedAt = t,
                                               .isDeleted = deleted}));
  });
  return id;
}

QString StatementTest::supplier(const QString& name, bool deleted, const QString& projectId) {
  const QString id = nextId("s");
  // Shares the counter with the other writers, so a supplier made right after a workshop is
  // created one day later.
  const QDateTime t = day(m_next);
  write([=](Tx& tx) {
    tx.insert(SuppliersTableCompanion::insert({.id = id,
                                               .projectId = projectId,
                                               .name = name,
                                               .material = QStringLiteral("حديد"),
                                               .createdAt = t,
                                               .updatedAt = t,
                                               .isDeleted = deleted}));
  });
  return id;
}

// The project id is stored beside the workshop id and is not derived from it. For a workshop of
// another project the caller has to pass that project here too, or the payment lands in p1.
void StatementTest::workshopPayment(const QString& workshopId, double amount, const QString& currency, bool deleted,
                                    const QString& projectId) {
  const QString id = nextId("wp");
  // All payments fall on day 0, whatever the counter says, so they cannot be told apart by date.
  const QDateTime t = day(0);
  write([=](Tx& tx) {
    tx.insert(WorkshopPaymentsTableCompanion::insert({.id = id,
                                                      .workshopId = workshopId,
                                                      .projectId = projectId,
                                                      .amount = amount,
                                                      .currency = currency,
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t,
                                                      .isDeleted = deleted}));
  });
}

// Takes no deleted flag and leaves that column to the insert's default. A negative amount is
// stored as it is, as in the workshop payments.
void StatementTest::supplierPayment(const QString& supplierId, double amount, const QString& currency,
                                    const QString& projectId) {
  const QString id = nextId("sp");
  const QDateTime t = day(0);
  write([=](Tx& tx) {
    tx.insert(SupplierPaymentsTableCompanion::insert({.id = id,
                                                      .supplierId = supplierId,
                                                      .projectId = projectId,
                                                      .amount = amount,
                                                      .currency = currency,
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
  });
}

// Money received by the project. It names no funder, only the project and the currency it counts
// in.
void StatementTest::funderPayment(double amount, const QString& currency, const QString& projectId) {
  const QString id = nextId("f");
  const QDateTime t = day(0);
  write([=](Tx& tx) {
    tx.insert(FunderPaymentsTableCompanion::insert({.id = id,
                                                    .projectId = projectId,
                                                    .amount = amount,
                                                    .currency = currency,
                                                    .date = t,
                                                    .createdAt = t,
                                                    .updatedAt = t}));
  });
}

// The kind is a free string and not the enum, so that tests can store values the app does not
// know, such as "swap".
void StatementTest::conversion(const QString& type, double usd, double syp, int date, bool deleted,
                               const QString& projectId) {
  const QString id = nextId("cv");
  // One day serves as date, creation and update time, so conversions given different days have one
  // order by any of the three.
  const QDateTime t = day(date);
  write([=](Tx& tx) {
    tx.insert(ConversionsTableCompanion::insert({.id = id,
                                                 .projectId = projectId,
                                                 .type = type,
                                                 .amountUsd = usd,
                                                 .amountSyp = syp,
                                                 .rate = 13000.0,
                                                 .date = t,
                                                 .createdAt = t,
                                                 .updatedAt = t,
                                                 .isDeleted = deleted}));
  });
}

// Date and creation day are separate, so two statements can share a date and still differ in when
// they were made. The period is the single day of the date.
QString StatementTest::statement(double percent, int date, int created, bool deleted, const QString& projectId) {
  const QString id = nextId("st");
  const QDateTime t = day(date);
  const QDateTime c = day(created);
  write([=](Tx& tx) {
    tx.insert(StatementsTableCompanion::insert({.id = id,
                                                .projectId = projectId,
                                                .title = QString(),
                                                .date = t,
                                                .periodFrom = t,
                                                .periodTo = t,
                                                .executionFeePercent = percent,
                                                .createdAt = c,
                                                .updatedAt = c,
                                                .isDeleted = deleted}));
  });
  return id;
}

// An item reaches its project only through its statement, so there is no project id to pass. The
// entry type is stored as the given string, and the description is not compared with party names
// here.
QString StatementTest::item(const QString& statementId, const QString& description, double usd, double syp,
                            const QString& entryType, bool deleted) {
  const QString id = nextId("si");
  // The day comes from the counter, so later items of a statement have later dates, in the order
  // the test added them.
  const QDateTime t = day(m_next);
  write([=](Tx& tx) {
    tx.insert(StatementItemsTableCompanion::insert({.id = id,
                                                    .statementId = statementId,
                                                    .description = description,
                                                    .entryType = entryType,
                                                    .amountUsd = usd,
                                                    .amountSyp = syp,
                                                    .date = t,
                                                    .createdAt = t,
                                                    .updatedAt = t,
                                                    .isDeleted = deleted}));
  });
  return id;
}

}  // namespace korvane::test
