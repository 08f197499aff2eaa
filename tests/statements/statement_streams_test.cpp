// The repository's live reads: records mapped from the rows, in their
// order, again after every committed change.

#include <gtest/gtest.h>

#include <QTest>

#include "core/database/daos/statements_dao.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "features/statements/domain/statement_rules.h"
#include "statements/statement_fixture.h"
#include "support/qtry.h"

namespace korvane::test {
namespace {

// The last value a stream emitted and how many it emitted.
template <typename T>
struct LastValue {
  // Subscribing happens in the initializer list and the callback captures `this`, so the object
  // has to stay where it was built. `value` and `count` are declared before `subscription`: they
  // are ready before a first emission can arrive, and on destruction the subscription goes first,
  // while they still exist.
  explicit LastValue(const Stream<T>& stream)
      : subscription(stream.listen([this](const T& v) {
          value = v;
          ++count;
        })) {}
  std::optional<T> value;
  int count = 0;
  Subscription subscription;
};

// Keeps the order of the list, so comparing the ids checks the sorting as well as which statements
// are present.
std::vector<QString> idsOf(const std::vector<Statement>& statements) {
  std::vector<QString> ids;
  for (const auto& s : statements) ids.push_back(s.id);
  return ids;
}

using StatementStreamsTest = StatementTest;

TEST_F(StatementStreamsTest, StatementsOfTheProjectLatestFirst) {
  const QString march = statement(5, 60);
  const QString january = statement(5, 0);
  // Dated 90 and flagged true, this row would lead the list if it were counted. The p2 statement
  // dated 100 would come before it, so a list of exactly march and january shows that both are
  // filtered out.
  statement(5, 90, 0, true);
  write([](Tx& tx) { tx.insert(projectInsert(QStringLiteral("p2"))); });
  statement(5, 100, 0, false, "p2");

  LastValue<std::vector<Statement>> list(repository().watchByProject("p1"));
  QTRY_VERIFY(list.value.has_value());
  EXPECT_EQ(idsOf(*list.value), (std::vector<QString>{march, january}));
  EXPECT_EQ(list.value->front().executionFeePercent, 5);

  // The subscription is still open, so the added statement has to arrive through a new emission,
  // which the retry waits for.
  const Statement added = await(addStatement().call("p1", 7.5));
  QTRY_COMPARE(list.value->size(), 3u);
  EXPECT_EQ(list.value->front(), added);  // dated now, after March
}

TEST_F(StatementStreamsTest, OneStatementIsNoneOnceDeleted) {
  const Statement s = await(addStatement().call("p1", 5));
  LastValue<std::optional<Statement>> one(repository().watchById(s.id));
  // The first emission is awaited before deleting; otherwise the two states could not be told
  // apart by the count.
  QTRY_COMPARE(one.count, 1);
  EXPECT_EQ(*one.value, s);
  await(deleteStatement().call(s.id));
  QTRY_COMPARE(one.count, 2);
  // The outer optional says that something was emitted, the inner one is the emitted record. An id
  // that matches no row still emits one empty record instead of staying silent.
  EXPECT_EQ(*one.value, std::nullopt);

  LastValue<std::optional<Statement>> missing(repository().watchById("nope"));
  QTRY_COMPARE(missing.count, 1);
  EXPECT_EQ(*missing.value, std::nullopt);
}

TEST_F(StatementStreamsTest, ItemsOldestFirstWithTheirEntryType) {
  const QString s = statement(5);
  // The later item is inserted first, and the other is then moved back to day -5 by a direct
  // update. Insertion order alone would therefore give the wrong result.
  const QString second = item(s, "ب", 1, 0, "income");
  const QString first = item(s, "أ", 1, 0);
  write([&first, this](Tx& tx) {
    tx.execute("UPDATE \"statement_items\" SET \"date\" = ? WHERE \"id\" = ?", toStoredSeconds(day(-5)), first);
  });
  item(s, "محذوف", 1, 0, "expense", true);

  LastValue<std::vector<StatementItem>> items(repository().watchItems(s));
  QTRY_VERIFY(items.value.has_value());
  ASSERT_EQ(items.value->size(), 2u);
  EXPECT_EQ((*items.value)[0].id, first);
  EXPECT_EQ((*items.value)[1].id, second);
  EXPECT_EQ((*items.value)[1].entryType, StatementEntryType::income);
}

// One order picks "the latest statement" for the list, a new statement's fee
// and the project totals.
TEST_F(StatementStreamsTest, TheLatestStatementIsTheSameEverywhere) {
  // Statements are listed in insertion order. The date decides first, then the creation time, then
  // the later insertion: with equal dates, fee 5 created at 12 beats fee 7.5 created at 10, and
  // with both equal the last inserted, 12.5, wins.
  const struct {
    const char* name;
    std::vector<std::tuple<double, int, int>> statements;  // fee, date, created
    double latestFee;
  } cases[] = {
      {"none", {}, 0},
      {"later date", {{5, 9, 9}, {7.5, 60, 60}}, 7.5},
      {"later date inserted first", {{7.5, 60, 1}, {5, 9, 9}}, 7.5},
      {"same date, later creation", {{5, 9, 12}, {7.5, 9, 10}}, 5},
      {"same date and creation, inserted last", {{5, 9, 9}, {7.5, 9, 9}, {12.5, 9, 9}}, 12.5},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A project of its own per case keeps the statements of earlier cases out of the list and the
    // totals.
    const QString p = QStringLiteral("case") + QString::number(++n);
    write([&p](Tx& tx) { tx.insert(projectInsert(p)); });
    const QString w = workshop("ورشة", false, p);
    // A payment of 1000 USD makes the fee visible in the totals: 7.5 percent gives 1000 + 75 =
    // 1075, and with no statement the paid total stays 1000.
    workshopPayment(w, 1000, kUsd, false, p);
    for (const auto& [fee, date, created] : c.statements) statement(fee, date, created, false, p);

    LastValue<std::vector<Statement>> list(repository().watchByProject(p));
    QTRY_VERIFY(list.value.has_value());
    EXPECT_EQ(statementRules::newStatementFeePercent(*list.value), c.latestFee);
    const auto latest = await(db().statementsDao().getLatestByProject(p));
    // The direct query must come back empty exactly when the list does; otherwise both must name
    // the same statement.
    EXPECT_EQ(latest.has_value(), !list.value->empty());
    if (latest) {
      EXPECT_EQ(latest->id, list.value->front().id);
    }
    // The totals charge the latest statement's fee.
    EXPECT_EQ(await(ComputeTotalsUsecase(db()).call(p)).paid, (DualAmount{1000 + 10 * c.latestFee, 0}));
  }
}

}  // namespace
}  // namespace korvane::test
