// The settlement of a workshop and the card figures of a project: the pure
// computation, and the live providers following every write made through
// the form notifiers against a real database.

#include <gtest/gtest.h>

#include "features/workshops/data/workshop_model.h"
#include "features/workshops/domain/usecases/compute_settlement_usecase.h"
#include "workshops/workshop_provider_fixture.h"

namespace korvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints, not in korvane::test below.
inline void PrintTo(const WorkshopCardFigure& f, std::ostream* os) {
  *os << "{items " << f.contractItemCount << ", paid " << f.paid.toString().toStdString() << "}";
}
// Prints only the description and total of each line. Two settlements that differ in another field
// of an item therefore read the same in a failure message.
inline void PrintTo(const WorkshopSettlement& s, std::ostream* os) {
  *os << "{lines";
  for (const auto& line : s.lines) *os << " " << line.item.description.toStdString() << "=" << line.lineTotal;
  *os << ", due " << s.totalDue.toString().toStdString() << ", paid " << s.paid.toString().toStdString()
      << ", remaining " << s.remaining.toString().toStdString() << "}";
}

}  // namespace korvane

namespace korvane::test {
namespace {

// The description doubles as the id, which keeps the items of one case apart. Fields not set here
// keep their defaults, since the computation is checked only through price, quantity and currency.
ContractItem item(const QString& description, double unitPrice, double quantity, AppCurrency currency) {
  return ContractItem{.id = description,
                      .description = description,
                      .unitPrice = unitPrice,
                      .currency = currency,
                      .settledQuantity = quantity};
}
WorkshopPayment payment(double amount, AppCurrency currency) {
  return WorkshopPayment{.amount = amount, .currency = currency};
}

TEST(ComputeSettlementTest, LinesAndTotalsPerCurrency) {
  const auto usd = AppCurrency::usd;
  const auto syp = AppCurrency::syp;
  // An amount in braces is {dollars, pounds}, and {} is zero in both. Every case is independent of
  // the others, so cases can be added or moved freely.
  const struct {
    const char* name;
    std::vector<ContractItem> items;
    std::vector<WorkshopPayment> payments;
    // One total per item, in the order of `items`; the loop below pairs the two by index.
    std::vector<double> lineTotals;
    DualAmount due, paid, remaining;
  } cases[] = {
      {"nothing", {}, {}, {}, {}, {}, {}},
      {"unmeasured items owe nothing; the payments are owed back",
       {item("a", 100, 0, usd), item("b", 5000, 0, syp)},
       {payment(40, usd), payment(1000, syp)},
       {0, 0},
       {0, 0},
       {40, 1000},
       {-40, -1000}},
      {"2.5 units at 1000 pounds add to the pounds only",
       {item("a", 1000, 2.5, syp)},
       {},
       {2500},
       {0, 2500},
       {},
       {0, 2500}},
      {"mixed currencies, overpaid in pounds",
       {item("a", 12.5, 10, usd), item("b", 1000, 2.5, syp), item("c", 0.1, 3, usd)},
       {payment(100, usd), payment(3000, syp), payment(0.3, usd)},
       {125, 2500, 0.1 * 3},
       {125 + 0.1 * 3, 2500},
       {100.3, 3000},
       {125 + 0.1 * 3 - 100.3, -500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkshopSettlement s = ComputeSettlementUsecase().call(c.items, c.payments);
    // ASSERT rather than EXPECT: the loop indexes `items` and `lineTotals` by the position of the
    // line, so a surplus line would read past their end.
    ASSERT_EQ(s.lines.size(), c.lineTotals.size());
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      EXPECT_EQ(s.lines[i].item, c.items[i]);
      // Exact comparison of doubles. That is why the table writes 0.1 * 3 and not 0.3: the product
      // is 0.30000000000000004 and would not equal the literal.
      EXPECT_EQ(s.lines[i].lineTotal, c.lineTotals[i]);
    }
    // Depends on the number of items, not on what they cost: the two unmeasured items total 0 and
    // still count as items.
    EXPECT_EQ(s.hasItems(), !c.items.empty());
    EXPECT_EQ(s.totalDue, c.due);
    EXPECT_EQ(s.paid, c.paid);
    // Due minus paid, each currency for itself and with its sign. In the last case the pounds give
    // 2500 - 3000 = -500, while the dollars stay positive at about 25.
    EXPECT_EQ(s.remaining, c.remaining);
  }
}

// Every write goes through the form notifiers; after each the local
// settlement of the first workshop and the card figures of the project
// follow through the live queries.
class LiveFiguresTest : public WorkshopProvidersTest {
 protected:
  // The base set-up has to come first, because the notifiers are taken from the fixture's scope
  // and the workshops are written to its database.
  void SetUp() override {
    WorkshopProvidersTest::SetUp();
    workshopForm = scope->get(workshopFormProvider, {});
    itemForm = scope->get(contractItemFormProvider, {});
    paymentForm = scope->get(workshopPaymentFormProvider, {});
    await(workshopForm->submitAdd({.category = "حدادة تسليح", .name = "ورشة الحدادة", .projectId = kProject}));
    await(workshopForm->submitAdd({.category = "دهان", .name = "ورشة الدهان", .projectId = kProject}));
    // The saved workshops are read back and told apart by name, so the order of the list does not
    // matter. Any other name lands in `second`, so this needs exactly these two workshops in the
    // project.
    for (const auto& w : projectWorkshops()) (w.name == "ورشة الحدادة" ? first : second) = w;
  }
  // Searches the items of the first workshop only. A miss is recorded with ADD_FAILURE, since the
  // fatal macros cannot be used in a function that returns a value, and a default item is
  // returned.
  ContractItem storedItem(const QString& description) {
    // Kept in a local so that the notifier is held for the whole loop; a temporary in the loop
    // header could be gone before the first pass.
    auto items = scope->get(workshopContractItemsProvider, first.id);
    for (const auto& i : valueOf(*items)) {
      if (i.description == description) return i;
    }
    ADD_FAILURE() << "no item " << description.toStdString();
    return {};
  }
  // Only starts the save: the caller has to await the returned future before it checks anything.
  QFuture<void> pay(const Workshop& w, double amount, AppCurrency currency) {
    return paymentForm->submitAdd({.amount = amount,
                                   .currency = currency,
                                   .date = QDateTime(QDate(2024, 6, 1), QTime(12, 0)),
                                   .projectId = kProject,
                                   .workshopId = w.id});
  }

  // Copies made during set-up and not refreshed. The tests use only their ids, which stay valid as
  // keys even after the second workshop is deleted.
  Workshop first, second;
  std::shared_ptr<WorkshopFormNotifier> workshopForm;
  std::shared_ptr<ContractItemFormNotifier> itemForm;
  std::shared_ptr<WorkshopPaymentFormNotifier> paymentForm;
};

TEST_F(LiveFiguresTest, SettlementAndCardsFollowEveryWrite) {
  // Both providers are fetched once, before the first write, and kept. Fetching them anew in each
  // step would no longer show that a living provider picks up the change.
  auto settlement = scope->get(workshopSettlementProvider, first.id);
  auto cards = scope->get(workshopCardsDataProvider, kProject);
  const auto usd = AppCurrency::usd;
  const auto syp = AppCurrency::syp;

  // The steps build on each other: each expects the whole state after all writes so far, so
  // adding, removing or moving one changes the figures of those after it.
  const struct Step {
    const char* write;
    // A default-made future means that the step writes nothing.
    std::function<QFuture<void>()> run;
    std::vector<std::pair<QString, double>> lines;  // description, line total
    DualAmount due, paid, remaining;
    // A count of 0 is not the same as -1: it expects an entry without items, as for the deleted
    // workshop whose 50 dollars are still counted.
    std::vector<std::pair<int, DualAmount>> firstSecondCards;  // items and paid of each; -1: no entry
  } steps[] = {
      {"nothing yet", [] { return QFuture<void>(); }, {}, {}, {}, {}, {{-1, {}}, {-1, {}}}},
      {"an item in pounds, unmeasured",
       [&] {
         // No quantity is settled yet, so the line total is 0 whatever the price, while the card
         // already counts the item.
         return itemForm->submitAdd(
             {.currency = syp, .description = "بلاطة", .unit = "م3", .unitPrice = 1000, .workshopId = first.id});
       },
       {{"بلاطة", 0}},
       {},
       {},
       {},
       {{1, {}}, {-1, {}}}},
      {"2.5 measured",
       [&] { return itemForm->submitSettledQuantity(storedItem("بلاطة"), 2.5); },
       {{"بلاطة", 2500}},
       {0, 2500},
       {},
       {0, 2500},
       {{1, {}}, {-1, {}}}},
      {"a dollar item",
       [&] {
         return itemForm->submitAdd(
             {.currency = usd, .description = "تسليح", .unit = "طن", .unitPrice = 12.5, .workshopId = first.id});
       },
       {{"بلاطة", 2500}, {"تسليح", 0}},
       {0, 2500},
       {},
       {0, 2500},
       {{2, {}}, {-1, {}}}},
      {"10 measured",
       [&] { return itemForm->submitSettledQuantity(storedItem("تسليح"), 10); },
       {{"بلاطة", 2500}, {"تسليح", 125}},
       {125, 2500},
       {},
       {125, 2500},
       {{2, {}}, {-1, {}}}},
      {"100 dollars paid",
       [&] { return pay(first, 100, usd); },
       {{"بلاطة", 2500}, {"تسليح", 125}},
       {125, 2500},
       {100, 0},
       {25, 2500},
       {{2, {100, 0}}, {-1, {}}}},
      {"3000 pounds paid: more than due",
       [&] { return pay(first, 3000, syp); },
       {{"بلاطة", 2500}, {"تسليح", 125}},
       {125, 2500},
       {100, 3000},
       {25, -500},
       {{2, {100, 3000}}, {-1, {}}}},
      {"a stored label that is no currency counts as dollars",
       [&] {
         // Copied so that the transaction can capture the id by value; this lambda returns a
         // future, and its own locals are gone by the time that future is awaited.
         const QString id = first.id;
         // Written straight to the table, since the form takes an AppCurrency and could not
         // produce such a label. The 5 is added to the dollars: paid 100 + 5 = 105, remaining 125
         // - 105 = 20.
         return db().transaction([id](Tx& tx) {
           const QDateTime t = QDateTime(QDate(2024, 6, 2), QTime(12, 0));
           tx.insert(WorkshopPaymentsTableCompanion::insert({.id = "raw",
                                                             .workshopId = id,
                                                             .projectId = kProject,
                                                             .amount = 5,
                                                             .currency = QStringLiteral("ليرة"),
                                                             .date = t,
                                                             .createdAt = t,
                                                             .updatedAt = t}));
         });
       },
       {{"بلاطة", 2500}, {"تسليح", 125}},
       {125, 2500},
       {105, 3000},
       {20, -500},
       {{2, {105, 3000}}, {-1, {}}}},
      {"the other workshop is paid and given an item",
       [&] {
         // Two writes in one step: the payment is awaited here, the item by the loop. The
         // settlement of the first workshop must not move.
         await(pay(second, 50, usd));
         return itemForm->submitAdd(
             {.currency = usd, .description = "دهان", .unit = "م2", .unitPrice = 3, .workshopId = second.id});
       },
       {{"بلاطة", 2500}, {"تسليح", 125}},
       {125, 2500},
       {105, 3000},
       {20, -500},
       {{2, {105, 3000}}, {1, {50, 0}}}},
      {"an item deleted",
       [&] { return itemForm->submitDelete(storedItem("بلاطة").id); },
       {{"تسليح", 125}},
       {125, 0},
       {105, 3000},
       {20, -3000},
       {{1, {105, 3000}}, {1, {50, 0}}}},
      {"the other workshop deleted: its items leave the cards, its payments stay",
       [&] { return workshopForm->submitDelete(second.id); },
       {{"تسليح", 125}},
       {125, 0},
       {105, 3000},
       {20, -3000},
       {{1, {105, 3000}}, {0, {50, 0}}}},
  };

  for (const Step& step : steps) {
    SCOPED_TRACE(step.write);
    // Passes over the empty future of the first step, which has no write to wait for.
    if (QFuture<void> running = step.run(); running.isValid()) await(running);

    WorkshopSettlement expected{.totalDue = step.due, .paid = step.paid, .remaining = step.remaining};
    // The expected lines take their items from the live list, so ids and times need not be known
    // in advance. The totals come from the table and are not computed here.
    const auto current = valueOf(*scope->get(workshopContractItemsProvider, first.id));
    for (const auto& [description, total] : step.lines) {
      ContractItem line;
      for (const auto& i : current) {
        if (i.description == description) line = i;
      }
      expected.lines.push_back({line, total});
    }
    EXPECT_EQ(settledValue(*settlement, expected), expected);

    WorkshopCardFigures expectedCards;
    const Workshop* parties[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      // A negative count adds no entry, so a card that appears too early fails the comparison as
      // well.
      const auto& [count, paid] = step.firstSecondCards[std::size_t(i)];
      if (count >= 0) expectedCards[parties[i]->id] = {count, paid};
    }
    EXPECT_EQ(settledValue(*cards, expectedCards), expectedCards);
  }
}

TEST_F(LiveFiguresTest, TheSettlementWaitsForBothListsAndEveryChangeGivesANewOne) {
  auto settlement = scope->get(workshopSettlementProvider, first.id);
  // Has to be read before valueOf: at this point nothing has waited for the lists yet. The first
  // value is then an empty settlement, not a missing one.
  EXPECT_TRUE(settlement->state().isLoading());
  EXPECT_FALSE(settlement->state().hasValue());
  EXPECT_EQ(valueOf(*settlement), WorkshopSettlement{});
  int changes = 0;
  // Connected only after the first value has arrived, so that loading is not counted as a change.
  QObject::connect(settlement.get(), &NotifierBase::changed, [&] { ++changes; });
  await(pay(first, 10, AppCurrency::usd));
  // Ends as soon as the count is exactly 1 and gives up after ten seconds. A count that jumps from
  // 0 to 2 between two checks fails too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 10000));
  EXPECT_EQ(settlement->state().value()->paid, (DualAmount{10, 0}));
}

}  // namespace
}  // namespace korvane::test
