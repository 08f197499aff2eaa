// Reading the server's statement summary and laying it over the local
// figures, as tables of answers.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

#include "features/statements/data/server_statement_summary.h"
#include "features/statements/data/statement_summary_adoption.h"
#include "statements/statement_fixture.h"

namespace korvane::test {
namespace {

// Malformed text throws, so a typo in a test's answer cannot pass as an empty object. The result
// is an array or an object; tests that need a bare null, number or string build the QJsonValue
// themselves.
QJsonValue json(const char* text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
  if (error.error != QJsonParseError::NoError) throw std::invalid_argument(text);
  return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// An amount may come as an object per currency, a bare number or numeric text, and the cases below
// mix these forms in one answer.
TEST(ServerStatementSummaryTest, AmountsAndPercentage) {
  const ServerStatementSummary s = ServerStatementSummary::fromJson(json(R"({
      "statement": {"id": "s1", "execution_fee_percent": "12.5"},
      "received": {"usd": "1,250.5", "syp": 300},
      "expenses": 12,
      "execution_fee": "7",
      "total_cost": {"syp": 5},
      "conversion_impact": null,
      "other": [1, 2]})"));
  // Text is read with its thousands separator removed, so "1,250.5" becomes 1250.5 beside a plain
  // 300.
  EXPECT_EQ(s.received, (DualAmount{1250.5, 300}));
  // A bare figure counts as USD and leaves SYP at zero; the text "7" of the fee is treated the
  // same way.
  EXPECT_EQ(s.expenses, (DualAmount{12, 0}));
  EXPECT_EQ(s.executionFee, (DualAmount{7, 0}));
  // A currency left out of the object is zero.
  EXPECT_EQ(s.totalCost, (DualAmount{0, 5}));
  EXPECT_EQ(s.conversionImpact, DualAmount{});
  EXPECT_EQ(s.remaining, DualAmount{});  // missing
  EXPECT_EQ(s.executionFeePercent, 12.5);
  // Absent lists stay empty optionals, unlike absent amounts, which become zero. The adoption
  // relies on this to tell "not sent" from "sent but empty".
  EXPECT_EQ(s.expenseRows, std::nullopt);
  EXPECT_EQ(s.conversionRows, std::nullopt);
}

// A missing or null percentage gives no value, while one that is present but unreadable, such as
// "abc" or true, gives 0. The difference matters later: no value keeps the local percentage,
// whereas 0 replaces it. Text is trimmed and loses its separators, so " 1,000.25 " reads as
// 1000.25.
TEST(ServerStatementSummaryTest, ThePercentageIsReadOnlyFromAStatementObject) {
  const struct {
    const char* answer;
    std::optional<double> percent;
  } cases[] = {
      {R"({})", std::nullopt},
      {R"({"statement": null})", std::nullopt},
      {R"({"statement": "x"})", std::nullopt},
      {R"({"statement": {}})", std::nullopt},
      {R"({"statement": {"execution_fee_percent": null}})", std::nullopt},
      {R"({"statement": {"execution_fee_percent": 10}})", 10.0},
      {R"({"statement": {"execution_fee_percent": " 1,000.25 "}})", 1000.25},
      {R"({"statement": {"execution_fee_percent": "abc"}})", 0.0},
      {R"({"statement": {"execution_fee_percent": true}})", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServerStatementSummary::fromJson(json(c.answer)).executionFeePercent, c.percent) << c.answer;
  }
}

TEST(ServerStatementSummaryTest, ExpenseRowsKeepOnlyLabelledObjects) {
  const ServerStatementSummary s = ServerStatementSummary::fromJson(json(R"({"expense_rows": [
      {"label": "ورشة: النجار", "amount": {"usd": 100, "syp": "2,000"}, "item_id": null},
      {"label": "بند يدوي: نقل", "amount": 5, "item_id": "i1"},
      {"label": "رقم", "amount": 1, "item_id": 7},
      {"amount": 9},
      {"label": 3, "amount": 9},
      "text", 4, null]})"));
  // Of the eight entries three remain, in the order sent. A label that is missing or not text
  // drops the entry, but an item id of the wrong type, here 7, is merely left out and its row
  // kept.
  EXPECT_EQ(s.expenseRows, (std::vector<StatementExpenseRow>{{"ورشة: النجار", {100, 2000}, std::nullopt},
                                                             {"بند يدوي: نقل", {5, 0}, "i1"},
                                                             {"رقم", {1, 0}, std::nullopt}}));
  // An empty array is an answer with no rows; a value that is not an array counts as no list at
  // all.
  EXPECT_EQ(ServerStatementSummary::fromJson(json(R"({"expense_rows": []})")).expenseRows,
            std::vector<StatementExpenseRow>{});
  EXPECT_EQ(ServerStatementSummary::fromJson(json(R"({"expense_rows": {"label": "x"}})")).expenseRows, std::nullopt);
}

// Eight entries are sent and the first three kept. The others fail on a date that is not ISO text,
// a type that is not text, a missing date, or on not being an object.
TEST(ServerStatementSummaryTest, ConversionRowsNeedAnIsoDateAndATextType) {
  const ServerStatementSummary s = ServerStatementSummary::fromJson(json(R"({"conversion_rows": [
      {"date": "2024-03-05", "type": "buy_usd", "impact": {"usd": 200, "syp": -2400000}},
      {"date": "2024-03-06T10:15:30.250", "type": "sell_usd", "impact": {"usd": -100}},
      {"date": "2024-03-07T08:00:00Z", "type": "swap", "impact": null},
      {"date": "05/03/2024", "type": "buy_usd", "impact": 1},
      {"date": "2024-03-05", "type": 1, "impact": 1},
      {"date": 20240305, "type": "buy_usd", "impact": 1},
      {"type": "buy_usd"},
      []]})"));
  ASSERT_TRUE(s.conversionRows);
  // The size is asserted, not just expected, because the indexing below would run past the end of
  // a shorter list.
  ASSERT_EQ(s.conversionRows->size(), 3u);
  const auto& rows = *s.conversionRows;
  EXPECT_EQ(rows[0], (StatementConversionRow{
                         QDateTime(QDate(2024, 3, 5), QTime(0, 0)), ConversionType::buyUsd, {200, -2400000}}));
  // A time without a zone is local and keeps its milliseconds; the trailing Z of the next row
  // makes it UTC.
  EXPECT_EQ(rows[1], (StatementConversionRow{
                         QDateTime(QDate(2024, 3, 6), QTime(10, 15, 30, 250)), ConversionType::sellUsd, {-100, 0}}));
  EXPECT_EQ(rows[2].date, QDateTime(QDate(2024, 3, 7), QTime(8, 0), Qt::UTC));
  // A text type other than the known ones does not drop the row: "swap" is read as a sale, and its
  // null impact as zero.
  EXPECT_EQ(rows[2].type, ConversionType::sellUsd);
  EXPECT_EQ(rows[2].impact, DualAmount{});
}

// Only an object is accepted at the top level, so an array, null, a number and text must all throw
// the same exception.
TEST(ServerStatementSummaryTest, AnAnswerThatIsNotAnObjectIsAFormatError) {
  for (const QJsonValue& answer : {json("[]"), QJsonValue(QJsonValue::Null), QJsonValue(3), QJsonValue("x")}) {
    try {
      ServerStatementSummary::fromJson(answer);
      // Without this line an answer that was accepted silently would pass the test.
      ADD_FAILURE() << "no failure";
    } catch (const StatementSummaryFormatException& e) {
      EXPECT_STREQ(e.what(), "استجابة غير متوقعة لملخّص الكشف");
    }
  }
}

// The figures agree with each other: the fee is 10 percent of the expenses, and the USD balance is
// 5000 − (1000 + 100) + 100 = 4000. In SYP it is 0 − 550000 − 1100000 = −1650000.
const StatementComputation kLocal{
    .received = {5000, 0},
    .expenses = {1000, 500000},
    .feePercent = 10,
    .fee = {100, 50000},
    .conversionsNet = {100, -1100000},
    .balance = {4000, -1650000},
    .expenseRows = {{"ورشة: النجار", {1000, 0}, std::nullopt}, {"بند يدوي: نقل", {0, 500000}, "i1"}},
    .conversionRows = {{QDateTime(QDate(2024, 3, 5), QTime(12, 0)), ConversionType::buyUsd, {200, -2400000}}},
};

// All totals differ from the local ones, so one that is not taken over shows up. The remaining
// amount is deliberately not what the local formula would give, 6000 − 1210 + 7 = 4797, so a
// balance worked out again instead of copied fails. The total cost of 999 matches no expected
// figure.
const ServerStatementSummary kServer{.received = {6000, 1},
                                     .expenses = {1100, 2},
                                     .executionFee = {110, 3},
                                     .totalCost = {999, 999},
                                     .conversionImpact = {7, 4},
                                     .remaining = {4790, 5}};

// The totals are replaced in all cases, the percentage and the two lists only if the optional
// holds something. An empty list therefore clears the local rows, and a percentage of 0.0 replaces
// the local 10.
TEST(StatementSummaryAdoptionTest, ServerTotalsReplaceTheLocalOnesAndItsListsOnlyWhenSent) {
  const struct {
    const char* name;
    std::optional<double> percent;
    std::optional<std::vector<StatementExpenseRow>> expenseRows;
    std::optional<std::vector<StatementConversionRow>> conversionRows;
  } cases[] = {
      {"nothing optional sent", std::nullopt, std::nullopt, std::nullopt},
      {"percentage sent", 12.5, std::nullopt, std::nullopt},
      {"empty lists sent", std::nullopt, std::vector<StatementExpenseRow>{}, std::vector<StatementConversionRow>{}},
      {"rows sent", 0.0, std::vector<StatementExpenseRow>{{"مورد: رمل", {1, 1}, std::nullopt}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case, so optional fields set for one case do not leak into the next.
    ServerStatementSummary server = kServer;
    server.executionFeePercent = c.percent;
    server.expenseRows = c.expenseRows;
    server.conversionRows = c.conversionRows;
    const StatementComputation adopted = adoptServerSummary(kLocal, server);
    EXPECT_EQ(adopted.received, server.received);
    EXPECT_EQ(adopted.expenses, server.expenses);
    EXPECT_EQ(adopted.fee, server.executionFee);
    EXPECT_EQ(adopted.conversionsNet, server.conversionImpact);
    EXPECT_EQ(adopted.balance, server.remaining);
    EXPECT_EQ(adopted.feePercent, c.percent.value_or(kLocal.feePercent));
    EXPECT_EQ(adopted.expenseRows, c.expenseRows.value_or(kLocal.expenseRows));
    EXPECT_EQ(adopted.conversionRows, c.conversionRows.value_or(kLocal.conversionRows));
    // Follows the rows after adoption: with empty lists sent it turns false although the local
    // figures had a conversion.
    EXPECT_EQ(adopted.hasConversions(), !adopted.conversionRows.empty());
  }
}

// The local state decides whether the page is loading, failed or ready; the server's answer
// changes just the figures inside it. Without a local value there is nothing to lay the answer
// over, so none is shown.
TEST(StatementSummaryAdoptionTest, TheStateToShowFollowsTheLocalStateAndTheLastAnswer) {
  using Value = AsyncValue<StatementComputation>;
  // One exception pointer serves all cases, since exception pointers compare equal when they refer
  // to the same exception object, not when their messages match.
  const auto failure = std::make_exception_ptr(std::logic_error("كشف الحساب غير موجود: s1"));
  const StatementComputation adopted = adoptServerSummary(kLocal, kServer);
  // The last two local states start from a value and then move to loading or error, keeping that
  // value. They must show the adopted figures while retaining their own kind, so a recomputation
  // does not make the server's figures disappear.
  const struct {
    const char* name;
    Value local;
    std::optional<ServerStatementSummary> server;
    Value::Kind kind;
    std::optional<StatementComputation> value;
  } cases[] = {
      {"no answer, loading", Value::loading(), std::nullopt, Value::Kind::loading, std::nullopt},
      {"no answer, local value", Value::data(kLocal), std::nullopt, Value::Kind::data, kLocal},
      {"no answer, local failure", Value::error(failure), std::nullopt, Value::Kind::error, std::nullopt},
      {"answer, local loading first", Value::loading(), kServer, Value::Kind::loading, std::nullopt},
      {"answer, local failure", Value::error(failure), kServer, Value::Kind::error, std::nullopt},
      {"answer, local value", Value::data(kLocal), kServer, Value::Kind::data, adopted},
      {"answer, local recomputing", Value::data(kLocal).toLoading(), kServer, Value::Kind::loading, adopted},
      {"answer, recomputation failed", Value::data(kLocal).toError(failure), kServer, Value::Kind::error, adopted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Value shown = adoptStatementComputation(c.local, c.server);
    EXPECT_EQ(shown.kind(), c.kind);
    EXPECT_EQ(shown.value(), c.value);
    // The error is passed through from the local state, including when adopted figures are shown
    // beside it.
    EXPECT_EQ(shown.error(), c.local.error());
  }
}

}  // namespace
}  // namespace korvane::test
