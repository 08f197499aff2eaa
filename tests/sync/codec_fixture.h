/*
 * Gives the codec tests a common start and common tools. insertFamily fills the fixture's database
 * with fixed rows that refer to one another by id, stamped adds the closing columns, and write
 * runs a body in a transaction and waits for it. applyEnvelope takes JSON text through the codec's
 * reading and applying and hands back the failure as text, after which rowOf reads the stored row
 * for comparison. The time constants depend on the zone member being built before them. outboxRow
 * stands apart: it fills in a queued operation without touching a database.
 */
#pragma once

// A database on a temporary file in a zone three hours ahead of UTC, one
// row of every synced table with values that show each wire rule, and the
// reading and applying of records the codec tests share.

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

#include "core/sync/remote_record_codec.h"
#include "database/dao_test_fixture.h"
#include "sync/local_zone.h"

namespace korvane::test {

// 2024-01-02 03:04:05 and 2024-01-03 00:30 here, the day 2024-03-05 at
// local midnight (still 2024-03-04 in UTC), and "now" of the inbound tests.
inline QDateTime localAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  // Qt::LocalTime uses the zone in force at the call, so the same arguments mean another instant
  // outside the fixture's zone.
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

class CodecTest : public DatabaseTest {
 protected:
  // Must stay above the times below: members are built in declaration order, and localAt needs the
  // zone set here.
  LocalZone m_zone;
  const QDateTime kCreated = localAt(2024, 1, 2, 3, 4, 5);
  // 21:30 UTC on 2 January, so mixing up the two clocks changes the day as well as the hour.
  const QDateTime kUpdated = localAt(2024, 1, 3, 0, 30);
  const QDateTime kDay = localAt(2024, 3, 5);
  // Handed to the codec as its clock, so a fallback to now can be compared exactly.
  const QDateTime kNow = localAt(2025, 6, 1, 12);

  template <typename F>
  auto write(F body) {
    // The body's result comes back to the caller, and because the transaction is awaited, the next
    // statement sees the written rows.
    return await(db().transaction(std::move(body)));
  }

  // The columns every table ends with: the family's times, a version and the flag.
  template <typename Companion>
  Companion stamped(Companion row, qint64 version = 1, bool deleted = false) const {
    // Works on a copy of the row and overwrites these four columns, whatever the caller set in
    // them.
    row.createdAt = kCreated;
    row.updatedAt = kUpdated;
    row.isDeleted = deleted;
    row.version = version;
    return row;
  }

  // One row of every table, parents first, each with a server id and a version.
  void insertFamily() {
    // One transaction holds the whole family, with each row placed after the rows it names: the
    // supplier payment, for one, needs its project, supplier and invoice to be there already.
    write([this](Tx& tx) {
      // Puts a null beside filled optional texts, fractions in both budgets and quotation marks
      // that JSON must escape. Version 3 differs from the default, so a lost version shows.
      tx.insert(stamped(ProjectsTableCompanion{.id = "p1",
                                               .serverId = "srv-p1",
                                               .name = "برج النور",
                                               .clientName = "أحمد",
                                               .location = std::nullopt,
                                               .type = "هيكل وإكساء",
                                               .status = "متوقف",
                                               .startDate = kDay,
                                               .budgetUsd = 1500.5,
                                               .budgetSyp = 2500000.5,
                                               .notes = "ملاحظة \"مقتبسة\""},
                        3));
      tx.insert(stamped(
          WorkshopsTableCompanion{
              .id = "w1", .serverId = "srv-w1", .projectId = "p1", .name = "ورشة الكهرباء", .category = "كهرباء"},
          2));
      tx.insert(stamped(ContractItemsTableCompanion{.id = "c1",
                                                    .serverId = "srv-c1",
                                                    .workshopId = "w1",
                                                    .description = "تمديدات",
                                                    .unit = "م",
                                                    .unitPrice = 12.25,
                                                    .settledQuantity = 40.0,
                                                    .currency = "سوري"},
                        4));
      // The one row without a server id, at version 1; tests watch both being filled in later.
      tx.insert(stamped(WorkshopPaymentsTableCompanion{.id = "wp1",
                                                       .serverId = std::nullopt,
                                                       .workshopId = "w1",
                                                       .projectId = "p1",
                                                       .amount = 250.0,
                                                       .currency = "دولار",
                                                       .date = kDay,
                                                       .note = std::nullopt}));
      tx.insert(stamped(SuppliersTableCompanion{
          .id = "s1", .serverId = "srv-s1", .projectId = "p1", .name = "مورد الحديد", .material = "حديد"}));
      tx.insert(stamped(InvoicesTableCompanion{.id = "i1",
                                               .serverId = "srv-i1",
                                               .supplierId = "s1",
                                               .projectId = "p1",
                                               .description = std::nullopt,
                                               .date = kDay,
                                               .currency = "سوري",
                                               .totalAmount = 90000.0},
                        5));
      // Agrees with the invoice above: 3 at 30000 gives its total of 90000.
      tx.insert(stamped(InvoiceItemsTableCompanion{.id = "ii1",
                                                   .serverId = "srv-ii1",
                                                   .invoiceId = "i1",
                                                   .description = "قضبان",
                                                   .quantity = 3.0,
                                                   .unitPrice = 30000.0}));
      tx.insert(stamped(SupplierPaymentsTableCompanion{.id = "sp1",
                                                       .serverId = "srv-sp1",
                                                       .supplierId = "s1",
                                                       .projectId = "p1",
                                                       .invoiceId = "i1",
                                                       .amount = 500.0,
                                                       .currency = "سوري",
                                                       .date = kDay,
                                                       .note = "دفعة"}));
      // The one row marked deleted, so the flag is tested as true and not just as the default.
      tx.insert(stamped(FunderPaymentsTableCompanion{.id = "fp1",
                                                     .serverId = "srv-fp1",
                                                     .projectId = "p1",
                                                     .amount = 10000.0,
                                                     .currency = "دولار",
                                                     .date = kDay,
                                                     .note = "تحويل"},
                        6, true));
      // The figures agree: 100 dollars at 13000 gives 1300000.
      tx.insert(stamped(ConversionsTableCompanion{.id = "cv1",
                                                  .serverId = "srv-cv1",
                                                  .projectId = "p1",
                                                  .type = "sell_usd",
                                                  .amountUsd = 100.0,
                                                  .amountSyp = 1300000.0,
                                                  .rate = 13000.0,
                                                  .date = kDay,
                                                  .note = std::nullopt}));
      tx.insert(stamped(StatementsTableCompanion{.id = "st1",
                                                 .serverId = "srv-st1",
                                                 .projectId = "p1",
                                                 .title = "",
                                                 .date = kDay,
                                                 .periodFrom = kDay,
                                                 .periodTo = kDay,
                                                 .executionFeePercent = 7.5,
                                                 .notes = "شهري"}));
      // The date equals the createdAt that stamped sets, so a receiver that falls back to the
      // creation time arrives at the same value.
      tx.insert(stamped(StatementItemsTableCompanion{.id = "si1",
                                                     .serverId = "srv-si1",
                                                     .statementId = "st1",
                                                     .description = "دفعة مالك",
                                                     .entryType = "income",
                                                     .amountUsd = 1000.0,
                                                     .amountSyp = 0.0,
                                                     .date = kCreated}));
    });
  }

  // The row with this id, deleted or not; none when there is none.
  template <typename Row>
  std::optional<Row> rowOf(const QString& id, AppDatabase* on = nullptr) {
    // Reads the given database when there is one and the fixture's own otherwise, so a test can
    // look at both ends of a transfer.
    auto rows = await((on ? *on : db()).run([id](Tx& tx) { return tx.selectByIds<Row>({id}); }));
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }

  // Reads an envelope and applies it as the pull does (foreign keys off);
  // the failure's text, empty on success.
  std::string applyEnvelope(const QByteArray& json) {
    // Text that is not a JSON object becomes an empty object here and reaches the codec as an
    // envelope with no fields.
    const QJsonObject envelope = QJsonDocument::fromJson(json).object();
    const QDateTime now = kNow;
    // Reading happens inside the callback too, so failureOf reports a rule broken in the envelope
    // the same way as one broken while writing.
    return failureOf(db().withoutForeignKeys([envelope, now](Tx& tx) {
      RemoteRecordCodec::applyRecord(tx, RemoteRecordCodec::readEnvelope(envelope, now));
    }));
  }
};

// Describes an operation already being sent, with an empty JSON object as its payload. Fields not
// set here keep the row type's own defaults.
inline PendingOperationRow outboxRow(qint64 id, const QString& table, const QString& entityId,
                                     const QString& operation) {
  PendingOperationRow row;
  row.id = id;
  row.entityTable = table;
  row.entityId = entityId;
  row.operationType = operation;
  row.payloadJson = "{}";
  row.status = "syncing";
  return row;
}

}  // namespace korvane::test
