// The workshop and contract item use cases over a real database: what is
// stored, what is queued in the outbox, and what is refused with which
// message (nothing written then).

#include <gtest/gtest.h>

#include <QUuid>

#include "core/database/missing_record_exception.h"
#include "features/workshops/data/workshop_model.h"
#include "features/workshops/domain/workshop_validation_exception.h"
#include "workshops/workshop_fixture.h"

namespace korvane::test {
namespace {

// Characters outside the basic plane take two UTF-16 code units each.
QString wide(int count) { return QString::fromUcs4(std::u32string(count, U'\U0001F3D7').c_str()); }

// Adds nothing to WorkshopTest; it only gives these tests a suite name of their own.
class WorkshopUsecasesTest : public WorkshopTest {};

// The blanks around both texts go, while the ones between words stay.
TEST_F(WorkshopUsecasesTest, AddStoresTheTrimmedWorkshopAndQueuesItsPayload) {
  await(addWorkshop().call({.category = "  حدادة تسليح ", .name = "  ورشة أبو علي  ", .projectId = kProject}));
  const auto stored = rows<WorkshopRow>();
  ASSERT_EQ(stored.size(), 1u);
  const WorkshopRow& row = stored[0];
  EXPECT_EQ(QUuid::fromString(row.id).version(), QUuid::Random);
  EXPECT_EQ(row.projectId, kProject);
  EXPECT_EQ(row.name, "ورشة أبو علي");
  EXPECT_EQ(row.category, "حدادة تسليح");
  // The times come from the fixture's clock, not the system's, so they can be compared exactly.
  EXPECT_EQ(row.createdAt, clock.now());
  EXPECT_EQ(row.updatedAt, clock.now());
  EXPECT_EQ(row.serverId, std::nullopt);
  EXPECT_EQ(row.version, 1);
  EXPECT_FALSE(row.isDeleted);

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].entityTable, "workshops");
  EXPECT_EQ(ops[0].entityId, row.id);
  EXPECT_EQ(ops[0].operationType, "create");
  // Compared as text, so the order of the keys and the spacing count too. The payload carries the
  // trimmed texts and leaves out the times and the version.
  EXPECT_EQ(ops[0].payloadJson,
            R"({"id":")" + row.id + R"(","project_id":"p1","name":"ورشة أبو علي",)" + R"("category":"حدادة تسليح"})");
}

// Rows with two faults fix the order of the rules: a blank name with a category of 121 characters
// is refused for the name.
TEST_F(WorkshopUsecasesTest, AddAppliesTheNameCategoryAndDuplicateRulesInOrder) {
  addedWorkshop("Team A", "Tiles");
  const Workshop gone = addedWorkshop("Team Gone", "Paint");
  await(deleteWorkshop().call(gone.id));
  // Taken after the set-up, whose two adds and one delete have queued entries of their own.
  const auto before = outbox().size();
  // The limits are 200 UTF-16 units for the name and 120 for the category, counted after trimming:
  // 200 letters between two blanks pass. wide(101) takes 202 units and is refused, wide(100) takes
  // exactly 200 and passes; likewise wide(61) is 122 and wide(60) is 120. A duplicate needs both
  // name and category to match, ignoring case and outer blanks, so "Team A" with "Paint" is
  // accepted.
  const struct {
    QString name;
    QString category;
    QString message;  // empty: accepted
  } cases[] = {
      {"", "", WorkshopValidationException::nameRequired()},
      {"   ", QString(121, u'x'), WorkshopValidationException::nameRequired()},
      {QString(201, u'و'), QString(121, u'x'), WorkshopValidationException::nameTooLong()},
      {wide(101), "", WorkshopValidationException::nameTooLong()},
      {"ورشة", QString(121, u'x'), WorkshopValidationException::categoryTooLong()},
      {"ورشة", wide(61), WorkshopValidationException::categoryTooLong()},
      {"team a", "TILES", WorkshopValidationException::duplicate()},
      {"  TEAM A ", " tiles", WorkshopValidationException::duplicate()},
      {"Team A", "Paint", ""},
      {"Team B", "Tiles", ""},
      {"Team Gone", "Paint", ""},  // the deleted one does not count
      {" " + QString(200, u'و') + " ", " " + QString(120, u'x') + " ", ""},
      {wide(100), wide(60), ""},
      {"بلا تخصص", "", ""},
  };
  int accepted = 0;
  // Accepted workshops stay in the database for the cases after them, so a new case must not
  // repeat an accepted pair.
  for (const auto& c : cases) {
    const std::string failure =
        failureOf(addWorkshop().call({.category = c.category, .name = c.name, .projectId = kProject}));
    // An empty failure text means the call succeeded. Only the lengths are printed, as some of the
    // texts are hundreds of characters long.
    EXPECT_EQ(QString::fromStdString(failure), c.message) << c.name.size() << " / " << c.category.size();
    if (c.message.isEmpty()) ++accepted;
  }
  EXPECT_EQ(outbox().size(), before + accepted);
  // The deleted workshop still has its row, hence 2 from the set-up. Six cases are accepted, which
  // makes 8 rows.
  EXPECT_EQ(rows<WorkshopRow>().size(), 2u + accepted);
}

TEST_F(WorkshopUsecasesTest, TheDuplicateRuleLooksOnlyAtTheSameProject) {
  // The second project needs a row of its own before a workshop can be added to it.
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p2")); }));
  addedWorkshop("Team A", "Tiles");
  EXPECT_EQ(failureOf(addWorkshop().call({.category = "Tiles", .name = "Team A", .projectId = "p2"})), "");
}

TEST_F(WorkshopUsecasesTest, EditKeepsIdentityMovesUpdateTimeAndCollidesOnlyWithOthers) {
  // `a` keeps the values from before the edit, and the later calls pass it again unchanged.
  const Workshop a = addedWorkshop("Team A", "Tiles");
  addedWorkshop("Team B", "Paint");
  clock.advanceMSecs(-60000);  // the clock was set back: the update time still moves on

  // Unchanged name and category: it does not collide with itself.
  await(editWorkshop().call(a, {.category = "TILES", .name = " team a "}));
  WorkshopRow row = rows<WorkshopRow>().at(0);
  EXPECT_EQ(row.name, "team a");
  EXPECT_EQ(row.category, "TILES");
  EXPECT_EQ(row.createdAt, a.createdAt);
  EXPECT_EQ(row.projectId, kProject);
  // nextUpdatedAt gives +1 ms; whole seconds are stored.
  EXPECT_GE(row.updatedAt, a.updatedAt);

  // Matches the other workshop despite the different case, so the duplicate rule holds for edits
  // as it does for adds.
  EXPECT_EQ(QString::fromStdString(failureOf(editWorkshop().call(a, {.category = "paint", .name = "TEAM B"}))),
            WorkshopValidationException::duplicate());
  EXPECT_EQ(QString::fromStdString(failureOf(editWorkshop().call(a, {.category = "", .name = " "}))),
            WorkshopValidationException::nameRequired());
  const auto ops = outbox();
  // Two adds and the one accepted edit; the two refused edits queued nothing.
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[2].operationType, "update");
  // An update sends the whole workshop, including the project id, which the edit itself does not
  // take.
  EXPECT_EQ(ops[2].payloadJson, R"({"id":")" + a.id + R"(","project_id":"p1","name":"team a","category":"TILES"})");
}

// Deleting sets a flag and does not cascade: the item and the payment keep their rows unflagged.
TEST_F(WorkshopUsecasesTest, DeleteMarksOnlyTheWorkshopAndQueuesItsId) {
  const Workshop w = addedWorkshop("Team A");
  addedItem(w.id, "بلاطة", 10);
  addedPayment(w.id, 100);
  await(deleteWorkshop().call(w.id));
  EXPECT_TRUE(rows<WorkshopRow>().at(0).isDeleted);
  EXPECT_FALSE(rows<ContractItemRow>().at(0).isDeleted);
  EXPECT_FALSE(rows<WorkshopPaymentRow>().at(0).isDeleted);
  const auto ops = outbox();
  // The last entry is the one to check, because the item and the payment were saved before the
  // delete.
  EXPECT_EQ(ops.back().operationType, "delete");
  EXPECT_EQ(ops.back().entityTable, "workshops");
  EXPECT_EQ(ops.back().payloadJson, R"({"id":")" + w.id + R"("})");
}

// The description is checked first, then whether a unit is given, then whether it is in the list.
// The first case breaks two rules and gets the message for the description. "م 2" is refused
// because trimming does not touch a blank inside the text.
TEST_F(WorkshopUsecasesTest, ContractItemRuleRefusesInOrderAndStoresTrimmedTexts) {
  const Workshop w = addedWorkshop("Team A");
  const auto before = outbox().size();
  const struct {
    QString description;
    QString unit;
    QString message;
  } cases[] = {
      {" ", " ", WorkshopValidationException::descriptionRequired()},
      {"", "كيلو", WorkshopValidationException::descriptionRequired()},
      {"بلاطة", "  ", WorkshopValidationException::unitRequired()},
      {"بلاطة", "كيلو", WorkshopValidationException::unitInvalid()},
      {"بلاطة", "م 2", WorkshopValidationException::unitInvalid()},
  };
  for (const auto& c : cases) {
    const auto failure = failureOf(addItem().call({.currency = AppCurrency::usd,
                                                   .description = c.description,
                                                   .unit = c.unit,
                                                   .unitPrice = 1,
                                                   .workshopId = w.id}));
    EXPECT_EQ(QString::fromStdString(failure), c.message) << c.description.toStdString() << "|" << c.unit.toStdString();
  }
  // Compared with the count after the workshop was added, so its own entry does not disturb the
  // check.
  EXPECT_EQ(outbox().size(), before);
  EXPECT_TRUE(rows<ContractItemRow>().empty());

  await(addItem().call({.currency = AppCurrency::syp,
                        .description = "  بلاطة هوردي ",
                        .unit = "  م3 ",
                        .unitPrice = 1250,
                        .workshopId = w.id}));
  const ContractItemRow row = rows<ContractItemRow>().at(0);
  EXPECT_EQ(row.description, "بلاطة هوردي");
  EXPECT_EQ(row.unit, "م3");
  // The table stores the Arabic label, while the payload below carries the code SYP for the same
  // currency.
  EXPECT_EQ(row.currency, "سوري");
  EXPECT_EQ(row.unitPrice, 1250);
  EXPECT_EQ(row.settledQuantity, 0);
  const auto op = outbox().back();
  EXPECT_EQ(op.entityTable, "contract_items");
  EXPECT_EQ(op.operationType, "create");
  // Numbers travel as quoted strings with four decimals: 1250 becomes "1250.0000" and the
  // unsettled quantity "0.0000".
  EXPECT_EQ(op.payloadJson, R"({"id":")" + row.id + R"(","workshop_id":")" + w.id +
                                R"(","description":"بلاطة هوردي","unit":"م3","unit_price":"1250.0000",)"
                                R"("currency":"SYP","settled_quantity":"0.0000"})");
}

TEST_F(WorkshopUsecasesTest, AnItemWhoseUnitLeftTheListIsSavedAgainOnlyWithACurrentUnit) {
  const Workshop w = addedWorkshop("Team A");
  // The list of allowed units is swapped so that an item with "قطعة" can be saved at all;
  // restoring the defaults afterwards makes that unit outdated.
  units = {QStringLiteral("م2"), QStringLiteral("قطعة")};
  const ContractItem item = addedItem(w.id, "باب", 40, AppCurrency::usd, "قطعة");
  units = AppEnums::defaults().contractUnits;
  // The unit is checked even though the edit leaves it as it was, so changing the price alone is
  // refused.
  EXPECT_EQ(QString::fromStdString(failureOf(editItem().call(
                item, {.currency = AppCurrency::usd, .description = "باب", .unit = "قطعة", .unitPrice = 45}))),
            WorkshopValidationException::unitInvalid());
  await(editItem().call(item,
                        {.currency = AppCurrency::syp, .description = " باب خشب ", .unit = "عدد", .unitPrice = 45}));
  const ContractItemRow row = rows<ContractItemRow>().at(0);
  EXPECT_EQ(row.unit, "عدد");
  EXPECT_EQ(row.description, "باب خشب");
  EXPECT_EQ(row.unitPrice, 45);
  EXPECT_EQ(row.currency, "سوري");
  // The edit takes neither a workshop nor a creation time; both must come from the existing item.
  EXPECT_EQ(row.workshopId, w.id);
  EXPECT_EQ(row.createdAt, item.createdAt);
}

TEST_F(WorkshopUsecasesTest, SettlingKeepsEveryOtherFieldAndQueuesTheWholeItem) {
  const Workshop w = addedWorkshop("Team A");
  const ContractItem item = addedItem(w.id, "بلاطة", 1000, AppCurrency::syp);
  // The second pass goes back to 0, so a settled quantity can be taken back and zero is not
  // treated as a missing value.
  for (const double quantity : {2.5, 0.0}) {
    // Moves by whole seconds because that is how times are stored; a smaller step could be lost in
    // the row and break the comparison with clock.now().
    clock.advanceMSecs(2000);
    // Read again in each pass, so the second one starts from the item as the first one left it.
    const ContractItem current = ContractItemModel::fromRow(rows<ContractItemRow>().at(0));
    await(settle().call(current, quantity));
    const ContractItem after = ContractItemModel::fromRow(rows<ContractItemRow>().at(0));
    // Built from the item as first added, so a change to any field other than these two shows up
    // as a difference.
    ContractItem expected = item;
    expected.settledQuantity = quantity;
    expected.updatedAt = clock.now();
    EXPECT_EQ(after, expected);
    const auto op = outbox().back();
    EXPECT_EQ(op.operationType, "update");
    EXPECT_EQ(op.payloadJson, ContractItemModel::toJson(after));
  }
  EXPECT_EQ(payloadOf(outbox().back()).value("settled_quantity").toString(), "0.0000");
}

// Edits and deletes of a row that is gone fail and queue nothing.
TEST_F(WorkshopUsecasesTest, ChangesOfARowThatIsGoneFailAndQueueNothing) {
  const Workshop w = addedWorkshop("Team A");
  const ContractItem item = addedItem(w.id, "بلاطة", 10);
  await(deleteItem().call(item.id));
  // The ghosts are copies with only the id changed, so nothing but the unknown id can be the
  // reason for the refusal.
  Workshop ghost = w;
  ghost.id = QStringLiteral("no-such-workshop");
  ContractItem ghostItem = item;
  ghostItem.id = QStringLiteral("no-such-item");
  const auto before = outbox().size();
  const std::string missing = MissingRecordException::text().toStdString();
  EXPECT_EQ(failureOf(deleteItem().call(item.id)), missing);  // already deleted
  // `item` was read before the delete and looks intact, so the refusal has to come from the stored
  // row, not from the object passed in.
  EXPECT_EQ(failureOf(settle().call(item, 3)), missing);
  // Description and unit satisfy the rules, so the message is the one for the missing row and not
  // a validation message.
  EXPECT_EQ(failureOf(editItem().call(item, {.currency = AppCurrency::usd, .description = "d", .unit = "م2"})),
            missing);
  EXPECT_EQ(failureOf(deleteItem().call("no-such-item")), missing);
  EXPECT_EQ(failureOf(deleteWorkshop().call("no-such-workshop")), missing);
  EXPECT_EQ(failureOf(editWorkshop().call(ghost, {.category = "", .name = "x"})), missing);
  EXPECT_EQ(failureOf(settle().call(ghostItem, 3)), missing);
  EXPECT_EQ(failureOf(editItem().call(ghostItem, {.currency = AppCurrency::usd, .description = "d", .unit = "م2"})),
            missing);
  EXPECT_EQ(outbox().size(), before);
  // The deleted row is still there and must not have taken over the 3.
  EXPECT_EQ(rows<ContractItemRow>().at(0).settledQuantity, 0);

  await(deleteWorkshop().call(w.id));
  EXPECT_EQ(failureOf(editWorkshop().call(w, {.category = "", .name = "y"})), missing);
  EXPECT_EQ(rows<WorkshopRow>().at(0).name, w.name);
  // The one new entry is the delete of the workshop; the refused edit after it added none.
  EXPECT_EQ(outbox().size(), before + 1);
}

}  // namespace
}  // namespace korvane::test
