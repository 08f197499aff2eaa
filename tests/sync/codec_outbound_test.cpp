/*
 * Checks how locally stored rows turn into the JSON records that are sent out. Some tests store
 * linked rows through the fixture, build outbox rows that name a table, an id and an operation,
 * and read the batch back as payloads and metadata keyed by outbox id. Others encode rows
 * directly, without an outbox row. Where whole payloads are compared it is done as text, so key
 * order, number format and nulls all count.
 */
#include <gtest/gtest.h>

#include "sync/codec_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Both must name the instants that insertFamily stores, in UTC with milliseconds and a trailing Z,
// because the first test compares them character by character.
const char* kCreatedUtc = "2024-01-02T00:04:05.000Z";
const char* kUpdatedUtc = "2024-01-02T21:30:00.000Z";

std::string payloadText(const OutboundRecord& record) { return record.payload.toString().toStdString(); }

}  // namespace

// A column without a value is sent as null rather than left out, and a whole amount keeps its
// decimal part, as in 40.0. Only projects and workshops send created_at and updated_at. Adding,
// renaming or moving a payload key means editing the expected text here.
TEST_F(CodecTest, EachTableSendsItsKeysInOrderWithWireForms) {
  insertFamily();
  const struct {
    const char* table;
    const char* id;
    std::string payload;
  } cases[] = {
      {"projects", "p1",
       std::string(R"({"id":"p1","name":"برج النور","client_name":"أحمد","location":null,"type":"هيكل وإكساء",)"
                   R"("status":"متوقف","start_date":"2024-03-05","budget_usd":1500.5,"budget_syp":2500000.5,)"
                   R"("notes":"ملاحظة \"مقتبسة\"","created_at":")") +
           kCreatedUtc + R"(","updated_at":")" + kUpdatedUtc + R"("})"},
      {"workshops", "w1",
       std::string(R"({"id":"w1","project_id":"p1","name":"ورشة الكهرباء","category":"كهرباء","created_at":")") +
           kCreatedUtc + R"(","updated_at":")" + kUpdatedUtc + R"("})"},
      {"contract_items", "c1",
       R"({"id":"c1","workshop_id":"w1","description":"تمديدات","unit":"م","unit_price":12.25,"currency":"SYP",)"
       R"("settled_quantity":40.0})"},
      {"workshop_payments", "wp1",
       R"({"id":"wp1","workshop_id":"w1","project_id":"p1","amount":250.0,"currency":"USD","date":"2024-03-05",)"
       R"("note":null})"},
      {"suppliers", "s1", R"({"id":"s1","project_id":"p1","name":"مورد الحديد","material":"حديد"})"},
      {"invoices", "i1",
       R"({"id":"i1","supplier_id":"s1","project_id":"p1","date":"2024-03-05","currency":"SYP",)"
       R"("total_amount":90000.0,"description":null})"},
      {"invoice_items", "ii1",
       R"({"id":"ii1","invoice_id":"i1","description":"قضبان","quantity":3.0,"unit_price":30000.0})"},
      {"supplier_payments", "sp1",
       R"({"id":"sp1","supplier_id":"s1","project_id":"p1","invoice_id":"i1","amount":500.0,"currency":"SYP",)"
       R"("date":"2024-03-05","note":"دفعة"})"},
      {"funder_payments", "fp1",
       R"({"id":"fp1","project_id":"p1","amount":10000.0,"currency":"USD","date":"2024-03-05","note":"تحويل"})"},
      {"conversions", "cv1",
       R"({"id":"cv1","project_id":"p1","type":"sell_usd","amount_usd":100.0,"amount_syp":1300000.0,)"
       R"("rate":13000.0,"date":"2024-03-05","note":null})"},
      {"statements", "st1",
       R"({"id":"st1","project_id":"p1","date":"2024-03-05","execution_fee_percent":7.5,"note":"شهري"})"},
      {"statement_items", "si1",
       R"({"id":"si1","statement_id":"st1","description":"دفعة مالك","entry_type":"income","amount_usd":1000.0,)"
       R"("amount_syp":0.0})"},
  };
  std::vector<PendingOperationRow> batch;
  qint64 outboxId = 1;
  // Outbox ids run from 1 in the order of the cases. The loop below restarts at 1 to find each
  // record again, so both loops must walk the cases in the same order.
  for (const auto& c : cases) batch.push_back(outboxRow(outboxId++, c.table, c.id, "update"));
  const auto records = await(RemoteRecordCodec(db()).readOutboundBatch(batch));
  // The count is asserted first, so a dropped row stops the test here instead of failing in the
  // lookup by id below.
  ASSERT_EQ(records.size(), std::size(cases));
  outboxId = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(payloadText(records.at(outboxId++)), c.payload) << c.table;
  }
}

// The two dated cases lie one minute from either end of 5 March local time, so a date taken in
// another zone would slip for one of them: two hours behind, 00:01 becomes 22:01 on 4 March.
TEST_F(CodecTest, CurrencyLabelsAndStartDatesOnTheWire) {
  const struct {
    const char* name;
    const char* label;
    std::optional<QDateTime> startDate;
    const char* currencyCode;
    const char* startDateJson;
  } cases[] = {
      {"Syrian pounds, late evening here", "سوري", localAt(2024, 3, 5, 23, 59), "SYP", R"("2024-03-05")"},
      {"dollars, just after midnight here", "دولار", localAt(2024, 3, 5, 0, 1), "USD", R"("2024-03-05")"},
      {"an unknown label counts as dollars", "يورو", std::nullopt, "USD", "null"},
      {"an empty label counts as dollars", "", std::nullopt, "USD", "null"},
  };
  for (const auto& c : cases) {
    ContractItemRow item;
    item.id = "c";
    item.currency = c.label;
    item.createdAt = item.updatedAt = kCreated;
    ProjectRow project;
    project.id = "p";
    project.startDate = c.startDate;
    project.createdAt = project.updatedAt = kCreated;
    const auto itemJson = RemoteRecordCodec::encodePayload(item).toString().toStdString();
    const auto projectJson = RemoteRecordCodec::encodePayload(project).toString().toStdString();
    EXPECT_NE(itemJson.find(std::string(R"("currency":")") + c.currencyCode + "\""), std::string::npos) << c.name;
    // The trailing comma matches because budget_usd follows start_date in a project payload; with
    // start_date as the last key this search would fail.
    EXPECT_NE(projectJson.find(std::string(R"("start_date":)") + c.startDateJson + ","), std::string::npos) << c.name;
  }
}

TEST_F(CodecTest, BatchRecordsFollowTheOutboxRows) {
  insertFamily();
  write([](Tx& tx) {
    WorkshopsTableCompanion deleted;
    // Only this field is set, and the name found in record 11 below shows that the update leaves
    // the other columns as they were.
    deleted.isDeleted = true;
    tx.updateById("w1", deleted);
  });
  // c1 is queued twice, as a delete and as an update. Each gets its own record, because results
  // are keyed by outbox id and not by row id.
  const std::vector<PendingOperationRow> batch = {
      outboxRow(10, "contract_items", "c1", "delete"),
      outboxRow(11, "workshops", "w1", "update"),   // soft-deleted locally
      outboxRow(12, "users", "u1", "create"),       // not a synced table
      outboxRow(13, "projects", "gone", "update"),  // no local row
      outboxRow(14, "contract_items", "c1", "update"),
      outboxRow(15, "workshop_payments", "wp1", "create"),
      outboxRow(16, "Projects", "p1", "update"),  // names match exactly or not at all
  };
  const auto records = await(RemoteRecordCodec(db()).readOutboundBatch(batch));
  std::vector<qint64> ids;
  for (const auto& [id, record] : records) ids.push_back(id);
  // Rows 12, 13 and 16 are dropped without an error, and the rest must come out in ascending
  // outbox order.
  EXPECT_EQ(ids, (std::vector<qint64>{10, 11, 14, 15}));

  EXPECT_EQ(payloadText(records.at(10)), R"({"id":"c1"})");
  // The deleted flag follows the stored row, not the operation: c1 is queued for deletion but not
  // marked deleted, so it is false here, while the soft-deleted w1 gives true below.
  EXPECT_EQ(records.at(10).meta, (RecordMeta{false, QString("srv-c1"), 4}));
  EXPECT_NE(payloadText(records.at(14)).find(R"("unit_price":12.25)"), std::string::npos);
  EXPECT_EQ(records.at(14).meta, records.at(10).meta);

  // An update of a soft-deleted row still carries the full payload.
  EXPECT_NE(payloadText(records.at(11)).find(R"("name":"ورشة الكهرباء")"), std::string::npos);
  EXPECT_EQ(records.at(11).meta, (RecordMeta{true, QString("srv-w1"), 2}));

  EXPECT_EQ(records.at(15).meta, (RecordMeta{false, std::nullopt, 1}));
}

TEST_F(CodecTest, AnEmptyBatchReadsNothing) {
  EXPECT_TRUE(await(RemoteRecordCodec(db()).readOutboundBatch({})).empty());
}

// Stored times may come back from the database in UTC or in local time; the
// wire form depends only on the instant.
TEST_F(CodecTest, TheWireFormDoesNotDependOnHowTimesWereRead) {
  insertFamily();
  const auto local = *rowOf<ProjectRow>("p1");
  ProjectRow inUtc = local;
  // Dereferencing is valid only because p1 has a start date. The conversions change how a time is
  // represented, not the instant it names.
  inUtc.startDate = local.startDate->toUTC();
  inUtc.createdAt = local.createdAt.toUTC();
  inUtc.updatedAt = local.updatedAt.toUTC();
  ProjectRow inLocal = local;
  inLocal.startDate = local.startDate->toLocalTime();
  inLocal.createdAt = local.createdAt.toLocalTime();
  inLocal.updatedAt = local.updatedAt.toLocalTime();
  const QByteArray expected = RemoteRecordCodec::encodePayload(local).toJson();
  EXPECT_EQ(RemoteRecordCodec::encodePayload(inUtc).toJson(), expected);
  EXPECT_EQ(RemoteRecordCodec::encodePayload(inLocal).toJson(), expected);
  // Three equal outputs could still share one wrong day, so the date itself is checked too.
  EXPECT_TRUE(expected.contains(R"("start_date":"2024-03-05")"));
}
