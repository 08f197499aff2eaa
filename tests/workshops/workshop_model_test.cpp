// The workshop, contract item and payment mappings: rows to records, the
// partial rows of inserts and updates, and the payload texts in key order.

#include <gtest/gtest.h>

#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_payment_model.h"
#include "workshops/workshop_fixture.h"

namespace korvane::test {
namespace {

// Both times are whole seconds, as the database stores no finer, so they compare equal after a
// round trip. They differ from each other so that a mix-up of creation and update time shows.
const QDateTime kCreated(QDate(2024, 3, 1), QTime(8, 30));
const QDateTime kUpdated(QDate(2024, 3, 2), QTime(9, 45, 10));

// Builds a contract item whose texts and ids are fixed, leaving only the price, the quantity and
// the currency to vary between cases.
ContractItem item(double unitPrice, double settled, AppCurrency currency) {
  return ContractItem{.id = "c1",
                      .workshopId = "w1",
                      .description = "بلاطة هوردي",
                      .unit = "م2",
                      .unitPrice = unitPrice,
                      .currency = currency,
                      .settledQuantity = settled,
                      .createdAt = kCreated,
                      .updatedAt = kUpdated};
}

// The match is exact. The wire code "SYP" is not a stored label and " سوري" has a leading space,
// so both read as dollars, and so does an empty label.
TEST(WorkshopModelTest, ContractItemCurrencyLabelsReadAsTheirCurrencyAndAnythingElseAsDollars) {
  const struct {
    QString label;
    AppCurrency currency;
  } cases[] = {{"دولار", AppCurrency::usd}, {"سوري", AppCurrency::syp}, {"SYP", AppCurrency::usd},
               {"ليرة", AppCurrency::usd},  {"", AppCurrency::usd},     {" سوري", AppCurrency::usd}};
  // Both mappers run on every label, so the contract item and the payment cannot drift apart in
  // how they read a currency.
  for (const auto& c : cases) {
    const ContractItemRow row{.id = "c1",
                              .workshopId = "w1",
                              .description = "d",
                              .unit = "م2",
                              .unitPrice = 10,
                              .settledQuantity = 2,
                              .currency = c.label,
                              .createdAt = kCreated,
                              .updatedAt = kUpdated};
    EXPECT_EQ(ContractItemModel::fromRow(row).currency, c.currency) << c.label.toStdString();
    const WorkshopPaymentRow payment{.id = "wp1",
                                     .workshopId = "w1",
                                     .projectId = "p1",
                                     .amount = 5,
                                     .currency = c.label,
                                     .date = kCreated,
                                     .createdAt = kCreated,
                                     .updatedAt = kUpdated};
    EXPECT_EQ(WorkshopPaymentModel::fromRow(payment).currency, c.currency) << c.label.toStdString();
  }
}

// Amounts travel as texts with four decimals, rounded and without an exponent: 0.123456 becomes
// "0.1235" and 1e6 becomes "1000000.0000". Whole texts are compared, so a changed key order or an
// added space fails as well. The items carry creation and update times, but the payload has
// neither.
TEST(WorkshopModelTest, PayloadsCarryFourDecimalTextsAndWireCodesInKeyOrder) {
  const struct {
    ContractItem item;
    const char* payload;
  } cases[] = {
      {item(1250, 0, AppCurrency::usd),
       R"({"id":"c1","workshop_id":"w1","description":"بلاطة هوردي","unit":"م2","unit_price":"1250.0000",)"
       R"("currency":"USD","settled_quantity":"0.0000"})"},
      {item(12.5, 2.25, AppCurrency::syp),
       R"({"id":"c1","workshop_id":"w1","description":"بلاطة هوردي","unit":"م2","unit_price":"12.5000",)"
       R"("currency":"SYP","settled_quantity":"2.2500"})"},
      {item(0.123456, 1e6, AppCurrency::usd),
       R"({"id":"c1","workshop_id":"w1","description":"بلاطة هوردي","unit":"م2","unit_price":"0.1235",)"
       R"("currency":"USD","settled_quantity":"1000000.0000"})"},
  };
  // The expected texts hold Arabic in narrow literals, so they are decoded as UTF-8 before the
  // comparison.
  for (const auto& c : cases) EXPECT_EQ(ContractItemModel::toJson(c.item), QString::fromUtf8(c.payload));

  // An empty category is sent as "" and its key stays in the payload.
  const Workshop w{.id = "w1", .projectId = "p1", .name = "ورشة أبو علي", .category = "", .createdAt = kCreated};
  EXPECT_EQ(WorkshopModel::toJson(w), R"({"id":"w1","project_id":"p1","name":"ورشة أبو علي","category":""})");

  WorkshopPayment p{.id = "wp1",
                    .workshopId = "w1",
                    .projectId = "p1",
                    .amount = 2.5,
                    .currency = AppCurrency::syp,
                    .date = QDateTime(QDate(2024, 4, 10), QTime(12, 0)),
                    .note = std::nullopt};
  // The date text has milliseconds but no zone or offset, and a missing note is written as null
  // instead of being left out.
  EXPECT_EQ(WorkshopPaymentModel::toJson(p),
            R"({"id":"wp1","workshop_id":"w1","project_id":"p1","amount":"2.5000","currency":"SYP",)"
            R"("date":"2024-04-10T12:00:00.000","note":null})");
  p.amount = 1500;
  p.currency = AppCurrency::usd;
  // The quotes inside the note must come out escaped. The expected text is a raw literal, so its
  // backslashes are real characters of the payload.
  p.note = QStringLiteral("دفعة \"أولى\"");
  EXPECT_EQ(WorkshopPaymentModel::toJson(p),
            R"({"id":"wp1","workshop_id":"w1","project_id":"p1","amount":"1500.0000","currency":"USD",)"
            R"("date":"2024-04-10T12:00:00.000","note":"دفعة \"أولى\""})");
}

// A column that is absent from the companion is left alone by the update. The parent ids, the
// creation time and the columns that sync owns must therefore be absent, even though the record
// passed in carries values for some of them.
TEST(WorkshopModelTest, UpdateCompanionsCarryOnlyTheEditableColumns) {
  const Workshop w{
      .id = "w1", .projectId = "other", .name = "n", .category = "c", .createdAt = kCreated, .updatedAt = kUpdated};
  const auto wu = WorkshopModel::toUpdateCompanion(w);
  EXPECT_TRUE(wu.id.isPresent() && wu.name.isPresent() && wu.category.isPresent() && wu.updatedAt.isPresent());
  EXPECT_FALSE(wu.projectId.isPresent() || wu.createdAt.isPresent() || wu.serverId.isPresent() ||
               wu.isDeleted.isPresent() || wu.version.isPresent());

  const auto cu = ContractItemModel::toUpdateCompanion(item(3, 4, AppCurrency::syp));
  EXPECT_TRUE(cu.id.isPresent() && cu.description.isPresent() && cu.unit.isPresent() && cu.unitPrice.isPresent() &&
              cu.settledQuantity.isPresent() && cu.updatedAt.isPresent());
  // The companion holds the stored label, while the payload of the same item would say "SYP".
  EXPECT_EQ(cu.currency.toOptional(), QStringLiteral("سوري"));
  EXPECT_FALSE(cu.workshopId.isPresent() || cu.createdAt.isPresent() || cu.serverId.isPresent() ||
               cu.isDeleted.isPresent() || cu.version.isPresent());

  const WorkshopPayment p{.id = "wp1", .workshopId = "w9", .projectId = "p9", .amount = 1, .note = std::nullopt};
  const auto pu = WorkshopPaymentModel::toUpdateCompanion(p);
  EXPECT_TRUE(pu.id.isPresent() && pu.amount.isPresent() && pu.currency.isPresent() && pu.date.isPresent() &&
              pu.updatedAt.isPresent());
  // Present and null is different from absent: the first writes NULL and clears an old note, the
  // second would leave the old note in place.
  EXPECT_TRUE(pu.note.isPresent());
  EXPECT_TRUE(pu.note.isNull());
  EXPECT_FALSE(pu.workshopId.isPresent() || pu.projectId.isPresent() || pu.createdAt.isPresent() ||
               pu.serverId.isPresent() || pu.isDeleted.isPresent() || pu.version.isPresent());
}

// GoogleTest wants one fixture class per suite, so the tests that need a database get a suite of
// their own beside the plain TEST cases above.
class WorkshopModelDatabaseTest : public WorkshopTest {};

// The insert writes every field and leaves sync's columns to their defaults;
// the update of a record carrying another project and creation time changes
// neither; the amounts are stored at full precision.
TEST_F(WorkshopModelDatabaseTest, RowsRoundTripAndUpdatesKeepParentCreationAndSyncColumns) {
  const Workshop w{.id = "w1",
                   .projectId = kProject,
                   .name = "ورشة",
                   .category = "دهان",
                   .createdAt = kCreated,
                   .updatedAt = kCreated};
  // The price has more than four decimals on purpose. If the insert rounded as the payload does,
  // 12.1235 would come back and the comparison below would fail.
  ContractItem c = item(12.123456789, 2.25, AppCurrency::syp);
  // The workshop goes in before the item that refers to it, both in one transaction.
  await(db().transaction([&](Tx& tx) {
    db().workshopsDao().insertWorkshop(tx, WorkshopModel::toInsertCompanion(w));
    db().workshopsDao().insertContractItem(tx, ContractItemModel::toInsertCompanion(c));
    // Gives sync's columns values that differ from the defaults, so an update that reset them
    // would be noticed. The contract item is not touched and still shows the defaults: no server
    // id and version 1.
    tx.execute("UPDATE \"workshops\" SET \"server_id\" = 'srv-1', \"version\" = 4");
  }));
  const WorkshopRow stored = rows<WorkshopRow>().at(0);
  EXPECT_EQ(WorkshopModel::fromRow(stored), w);
  EXPECT_EQ(ContractItemModel::fromRow(rows<ContractItemRow>().at(0)).unitPrice, 12.123456789);
  EXPECT_EQ(rows<ContractItemRow>().at(0).currency, "سوري");
  EXPECT_EQ(rows<ContractItemRow>().at(0).serverId, std::nullopt);
  EXPECT_EQ(rows<ContractItemRow>().at(0).version, 1);

  Workshop moved = w;
  // This project does not exist in the database; the update has to leave the column out, not
  // merely write the same value again.
  moved.projectId = QStringLiteral("elsewhere");
  moved.createdAt = kUpdated;
  moved.name = QStringLiteral("ورشة جديدة");
  moved.updatedAt = kUpdated;
  await(db().transaction(
      [&](Tx& tx) { db().workshopsDao().updateWorkshop(tx, WorkshopModel::toUpdateCompanion(moved)); }));
  const WorkshopRow after = rows<WorkshopRow>().at(0);
  EXPECT_EQ(after.projectId, kProject);
  // Compared with the row read before the update, which shows that kUpdated did not replace the
  // creation time.
  EXPECT_EQ(after.createdAt, stored.createdAt);
  EXPECT_EQ(after.serverId, QStringLiteral("srv-1"));
  EXPECT_EQ(after.version, 4);
  EXPECT_EQ(after.name, "ورشة جديدة");
  EXPECT_EQ(after.updatedAt, kUpdated);
}

}  // namespace
}  // namespace korvane::test
