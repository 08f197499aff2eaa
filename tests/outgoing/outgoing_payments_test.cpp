#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "features/outgoing/data/outgoing_payments_merge.h"
#include "features/outgoing/data/outgoing_payments_providers.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "outgoing/outgoing_fixture.h"
#include "server_standin/sync_records.h"

namespace korvane {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of DualAmount and not in the test namespace. Without it a failed comparison would print raw
// bytes.
inline void PrintTo(const DualAmount& value, std::ostream* os) { *os << value.toString().toStdString(); }

}  // namespace korvane

namespace korvane::test {
namespace {

// --- the currency rule ------------------------------------------------------

struct CurrencyCase {
  const char* label;
  bool dollars;
};

class OutgoingCurrencyTest : public ::testing::TestWithParam<CurrencyCase> {};

// The labels are free text from the rows, so the rule has to cope with Arabic words, codes and
// symbols alike.
TEST_P(OutgoingCurrencyTest, DollarsOnlyWhenTheLabelNamesThem) {
  const CurrencyCase& c = GetParam();
  EXPECT_EQ(outgoingCurrencyOf(QString::fromUtf8(c.label)), c.dollars ? AppCurrency::usd : AppCurrency::syp);
}

// "Usd cash" shows that letter case does not matter and that the dollar name may be part of a
// longer label. Whatever names no dollars counts as pounds, the empty label included.
INSTANTIATE_TEST_SUITE_P(Labels, OutgoingCurrencyTest,
                         ::testing::Values(CurrencyCase{"دولار", true}, CurrencyCase{"سوري", false},
                                           CurrencyCase{"USD", true}, CurrencyCase{"usd", true},
                                           CurrencyCase{"Usd cash", true}, CurrencyCase{"$", true},
                                           CurrencyCase{"دولار أمريكي", true}, CurrencyCase{"SYP", false},
                                           CurrencyCase{"ل.س", false}, CurrencyCase{"", false}));

// --- the merge --------------------------------------------------------------

template <typename Row>
Row paymentRow(const char* id, qint64 day, qint64 createdAt, const char* currency, double amount) {
  Row row;
  row.id = QString::fromUtf8(id);
  row.projectId = kOutgoingProject;
  row.amount = amount;
  row.currency = QString::fromUtf8(currency);
  // Both times are in seconds. Small numbers such as 100 and 200 are enough here, because the
  // merge cares only about their order.
  row.date = at(day);
  row.createdAt = at(createdAt);
  return row;
}

// The defaults differ by kind, dollars for workshops and pounds for suppliers, so a test that
// gives neither currency nor amount still gets rows that can be told apart.
WorkshopPaymentWithName workshopRow(const char* id, qint64 day, qint64 createdAt, const char* currency = "دولار",
                                    double amount = 100) {
  auto row = paymentRow<WorkshopPaymentRow>(id, day, createdAt, currency, amount);
  row.workshopId = QStringLiteral("w1");
  return {row, QStringLiteral("ورشة الحدادة")};
}

SupplierPaymentWithName supplierRow(const char* id, qint64 day, qint64 createdAt, const char* currency = "سوري",
                                    double amount = 100) {
  auto row = paymentRow<SupplierPaymentRow>(id, day, createdAt, currency, amount);
  row.supplierId = QStringLiteral("s1");
  return {row, QStringLiteral("مؤسسة الإسمنت")};
}

// Ids become std::string so that a failed comparison prints readable text for the whole list.
std::vector<std::string> idsOf(const std::vector<OutgoingPayment>& payments) {
  std::vector<std::string> ids;
  for (const auto& p : payments) ids.push_back(p.id.toStdString());
  return ids;
}

struct MergeCase {
  const char* name;
  std::vector<WorkshopPaymentWithName> workshops;
  std::vector<SupplierPaymentWithName> suppliers;
  std::vector<std::string> order;
};

class OutgoingMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(OutgoingMergeTest, NewestDateFirstWithAStableTieBreak) {
  const MergeCase& c = GetParam();
  // Only ids are compared here; the content of merged rows has its own test below.
  EXPECT_EQ(idsOf(mergeOutgoingPayments(c.workshops, c.suppliers)), c.order);
}

// The keys apply in turn: later date, then later creation, then workshops before suppliers in
// their given order. In the fourth case both dates are 100, so creation 20 puts s-later before
// w-first. In the last case all keys tie, so a merge that is not stable could swap w-1 and w-2.
INSTANTIATE_TEST_SUITE_P(
    Orders, OutgoingMergeTest,
    ::testing::Values(
        MergeCase{"nothing", {}, {}, {}},
        MergeCase{"only suppliers", {}, {supplierRow("s-a", 200, 1), supplierRow("s-b", 100, 2)}, {"s-a", "s-b"}},
        MergeCase{"interleaved by date",
                  {workshopRow("w-new", 300, 1), workshopRow("w-old", 100, 1)},
                  {supplierRow("s-mid", 200, 1)},
                  {"w-new", "s-mid", "w-old"}},
        MergeCase{"same date: the later created first",
                  {workshopRow("w-first", 100, 10)},
                  {supplierRow("s-later", 100, 20)},
                  {"s-later", "w-first"}},
        MergeCase{"same date and creation: workshop before supplier, each side as given",
                  {workshopRow("w-1", 100, 10), workshopRow("w-2", 100, 10)},
                  {supplierRow("s-1", 100, 10), supplierRow("s-2", 100, 10)},
                  {"w-1", "w-2", "s-1", "s-2"}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return "case" + std::to_string(info.index); });

TEST(OutgoingMergeRowsTest, EachRowCarriesItsPartyAndCurrency) {
  const auto merged = mergeOutgoingPayments({workshopRow("w-1", 200, 1, "دولار", 250.5)},
                                            {supplierRow("s-1", 100, 1, "سوري", 1500000)});
  ASSERT_EQ(merged.size(), 2u);
  // The whole struct is compared, so a field that the merge forgets to copy shows up here,
  // including a note that must stay absent rather than become empty text.
  EXPECT_EQ(merged[0], (OutgoingPayment{.id = QStringLiteral("w-1"),
                                        .party = OutgoingParty::workshop,
                                        .partyId = QStringLiteral("w1"),
                                        .partyName = QStringLiteral("ورشة الحدادة"),
                                        .amount = 250.5,
                                        .currency = AppCurrency::usd,
                                        .date = at(200),
                                        .note = std::nullopt}));
  EXPECT_EQ(merged[1].party, OutgoingParty::supplier);
  EXPECT_EQ(merged[1].partyId, QStringLiteral("s1"));
  EXPECT_EQ(merged[1].partyName, QStringLiteral("مؤسسة الإسمنت"));
  EXPECT_EQ(merged[1].currency, AppCurrency::syp);
  EXPECT_EQ(outgoingPartyLabel(merged[0].party), QStringLiteral("ورشة"));
  EXPECT_EQ(outgoingPartyLabel(merged[1].party), QStringLiteral("مورد"));
  // Each currency is summed by itself, with no conversion: 250.5 comes from the workshop row and
  // 1500000 from the supplier row.
  EXPECT_EQ(outgoingPaymentsTotal(merged), (DualAmount{250.5, 1500000}));
}

// --- the total shown: the server's pair, else the local one -----------------

using ServerState = AsyncValue<std::optional<DualAmount>>;
using LocalState = AsyncValue<DualAmount>;

// The server state has three ways to give no pair: loading, error, and data that holds none. shown
// is none when the page should have no total to display.
struct TotalCase {
  const char* name;
  ServerState server;
  LocalState local;
  std::optional<DualAmount> shown;
};

class OutgoingTotalFallbackTest : public ::testing::TestWithParam<TotalCase> {};

// The pair is never mixed. Taking dollars from the server and pounds from the database would show
// a sum that neither source holds.
TEST_P(OutgoingTotalFallbackTest, BothCurrenciesFromOneSource) {
  const TotalCase& c = GetParam();
  EXPECT_EQ(ServerOutgoingTotal::shownTotal(c.server, c.local), c.shown) << c.name;
}

// The two pairs differ in both currencies, so a mixed result such as {90, 5000} would match
// neither of them.
const DualAmount kLocal{100, 5000};
const DualAmount kServer{90, 0};
const auto kFailure = std::make_exception_ptr(std::runtime_error("x"));

// The local state acts as a gate: while it loads or after it fails nothing is shown, even if the
// server has answered. Once it has data, the server's pair wins if there is one. A zero pair
// counts as an answer, so the test for "none" must not be a test for zero.
INSTANTIATE_TEST_SUITE_P(
    Sources, OutgoingTotalFallbackTest,
    ::testing::Values(TotalCase{"server pair wins", ServerState::data(kServer), LocalState::data(kLocal), kServer},
                      TotalCase{"server gave none", ServerState::data(std::nullopt), LocalState::data(kLocal), kLocal},
                      TotalCase{"server still loading", ServerState::loading(), LocalState::data(kLocal), kLocal},
                      TotalCase{"server failed", ServerState::error(kFailure), LocalState::data(kLocal), kLocal},
                      TotalCase{"local loading hides even a server pair", ServerState::data(kServer),
                                LocalState::loading(), std::nullopt},
                      TotalCase{"local failed", ServerState::data(kServer), LocalState::error(kFailure), std::nullopt},
                      TotalCase{"a zero server pair is still the server's", ServerState::data(DualAmount{}),
                                LocalState::data(kLocal), DualAmount{}}),
    [](const ::testing::TestParamInfo<TotalCase>& info) { return "case" + std::to_string(info.index); });

// --- the server total against the stand-in ----------------------------------

struct AnswerCase {
  const char* name;
  standin::StandinResponse answer;
  std::optional<DualAmount> total;  // none: the server total is none
};

QJsonObject totalOf(const QJsonValue& value) { return QJsonObject{{QStringLiteral("total"), value}}; }

// The fixture is already a GoogleTest Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base and make the class ambiguous.
class ServerOutgoingTotalTest : public OutgoingScopeTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ServerOutgoingTotalTest, ReadsThePairOrGivesNone) {
  const AnswerCase& c = GetParam();
  // The answer is scripted for one request and without delay, and it must be in place before the
  // provider is read, because that read starts the fetch.
  server.script("GET", "/payments/outgoing", {c.answer, std::chrono::milliseconds(0), 1});
  auto total = scope->get(serverOutgoingTotalProvider, kOutgoingProject);
  const auto state = settledState(*total);
  EXPECT_FALSE(state.hasError()) << state.errorText();
  // Two optionals are nested: the outer one is empty when the state has no value, the inner one
  // when the server gave no total. value_or(std::nullopt) folds both into "none"; the error check
  // above rules out a failed state.
  EXPECT_EQ(state.value().value_or(std::nullopt), c.total) << c.name;
  const auto requests = server.requestsTo("GET", "/payments/outgoing");
  // Exactly one request, for the error answers too: the provider does not try again by itself.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().query, "project_id=p1");
}

// A bare number is read as dollars, and the text "1,250" loses its comma and becomes 1250. A null
// side, a null total or a missing total counts as zero, because the answer still has the expected
// shape. An array, an empty body, a 500 or text that is not JSON gives none, so the page can fall
// back.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerOutgoingTotalTest,
    ::testing::Values(
        AnswerCase{"bare number", standin::StandinResponse::json(200, totalOf(1250)), DualAmount{1250, 0}},
        AnswerCase{
            "text with a comma and a null",
            standin::StandinResponse::json(200, totalOf(QJsonObject{{QStringLiteral("usd"), QStringLiteral("1,250")},
                                                                    {QStringLiteral("syp"), QJsonValue::Null}})),
            DualAmount{1250, 0}},
        AnswerCase{"both sides",
                   standin::StandinResponse::json(200, totalOf(QJsonObject{{QStringLiteral("usd"), 3.5},
                                                                           {QStringLiteral("syp"), 9000}})),
                   DualAmount{3.5, 9000}},
        AnswerCase{"null total", standin::StandinResponse::json(200, totalOf(QJsonValue::Null)), DualAmount{}},
        AnswerCase{"empty object", standin::StandinResponse::json(200, QJsonObject()), DualAmount{}},
        AnswerCase{"an array", standin::StandinResponse::json(200, QJsonArray{1, 2}), std::nullopt},
        AnswerCase{"an empty answer", standin::StandinResponse::noContent(), std::nullopt},
        AnswerCase{"a server error", standin::StandinResponse::error(500, "INTERNAL", "boom"), std::nullopt},
        AnswerCase{"not JSON", standin::StandinResponse::text(200, "<html>"), std::nullopt}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(OutgoingScopeTest, TheStandinTotalsThePushedPaymentsOfLiveParties) {
  // Nothing pushed yet: zero in both currencies.
  auto total = scope->get(serverOutgoingTotalProvider, kOutgoingProject);
  // Settling here makes sure that the first fetch happened before any record exists; otherwise the
  // later figure could come from that first request.
  EXPECT_EQ(settledState(*total).value().value_or(std::nullopt), DualAmount{});

  const QString p = kOutgoingProject;
  standin::SyncRecordStore& records = server.syncRecords();
  records.put("workshops", "w1", QJsonObject{{"project_id", p}, {"name", "نجار"}});
  // The last argument marks the record as deleted, which makes wp3 below a live payment of a dead
  // party.
  records.put("workshops", "w-gone", QJsonObject{{"project_id", p}, {"name", "حداد"}}, true);
  records.put("suppliers", "s1", QJsonObject{{"project_id", p}, {"name", "مؤسسة الحديد"}});
  const struct {
    const char* table;
    const char* id;
    QJsonObject payload;
    // The default lets the live payments leave the flag out; wp4 is the one that sets it.
    bool deleted = false;
  } payments[] = {
      {"workshop_payments", "wp1", {{"project_id", p}, {"workshop_id", "w1"}, {"amount", 100}, {"currency", "USD"}}},
      {"workshop_payments", "wp2", {{"project_id", p}, {"workshop_id", "w1"}, {"amount", 5000}, {"currency", "SYP"}}},
      {"workshop_payments", "wp3", {{"project_id", p}, {"workshop_id", "w-gone"}, {"amount", 7}, {"currency", "USD"}}},
      {"workshop_payments",
       "wp4",
       {{"project_id", p}, {"workshop_id", "w1"}, {"amount", 9}, {"currency", "USD"}},
       true},
      {"supplier_payments", "sp1", {{"project_id", p}, {"supplier_id", "s1"}, {"amount", 50.5}, {"currency", "USD"}}},
      {"supplier_payments",
       "sp2",
       {{"project_id", "other"}, {"supplier_id", "s1"}, {"amount", 1}, {"currency", "USD"}}},
  };
  for (const auto& payment : payments) records.put(payment.table, payment.id, payment.payload, payment.deleted);

  // The provider already holds the zero total and does not see records change on the server, so a
  // refresh has to trigger the second fetch.
  scope->read(serverFiguresRefreshProvider).fire();
  // Dollars are wp1 with 100 plus sp1 with 50.5, and pounds are wp2 with 5000. wp3 falls out with
  // its deleted workshop, wp4 is deleted itself, and sp2 belongs to another project.
  EXPECT_EQ(settledState(*total).value().value_or(std::nullopt), (DualAmount{150.5, 5000}));
}

TEST_F(OutgoingScopeTest, EachRefreshAfterASyncCycleFetchesTheTotalAgain) {
  server.script("GET", "/payments/outgoing", {standin::StandinResponse::json(200, totalOf(10)), {}, 1});
  server.script("GET", "/payments/outgoing", {standin::StandinResponse::error(500, "INTERNAL", "boom"), {}, 1});
  auto total = scope->get(serverOutgoingTotalProvider, kOutgoingProject);
  EXPECT_EQ(settledState(*total).value().value_or(std::nullopt), (DualAmount{10, 0}));

  // A failed refetch gives none (the page falls back to the local total).
  RefreshTrigger& refresh = scope->read(serverFiguresRefreshProvider);
  // The state is read right after fire() with no event loop in between, so the change to loading
  // must happen inside the call.
  refresh.fire();
  EXPECT_TRUE(total->state().isLoading());
  // The former 10 dollars must not be shown while the new fetch runs; the local pair {1, 2} is
  // used instead.
  EXPECT_EQ(ServerOutgoingTotal::shownTotal(total->state(), AsyncValue<DualAmount>::data({1, 2})), (DualAmount{1, 2}));
  auto state = settledState(*total);
  EXPECT_FALSE(state.hasError());
  // {1, 1} would appear if the state had no value at all. Getting none proves that the fetch
  // finished and that its result is "no total".
  EXPECT_EQ(state.value().value_or(DualAmount{1, 1}), std::nullopt);

  refresh.fire();
  // The request count is awaited first, which ties the zero below to the third answer. No payments
  // were put into the records, hence zero in both currencies.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("GET", "/payments/outgoing").size() == 3u; }, 10000));
  EXPECT_EQ(settledState(*total).value().value_or(std::nullopt), DualAmount{});
}

TEST_F(OutgoingScopeTest, AnUnreachableServerGivesNone) {
  // Stopped before the provider is first read, so the very first request already fails to connect.
  server.stop();
  auto total = scope->get(serverOutgoingTotalProvider, kOutgoingProject);
  const auto state = settledState(*total);
  EXPECT_FALSE(state.hasError());
  // The outer optional must be filled and the inner one empty: a lost connection is an ordinary
  // "none" and not an error state.
  ASSERT_TRUE(state.value().has_value());
  EXPECT_FALSE(state.value()->has_value());
}

TEST_F(OutgoingScopeTest, AFormatFailureHasTheArabicText) {
  server.script("GET", "/payments/outgoing", {standin::StandinResponse::json(200, QJsonArray()), {}, 1});
  try {
    // The data source is called directly because the provider turns this failure into none, which
    // would hide the exception and its text.
    run(scope->read(outgoingRemoteDataSourceProvider).fetchTotal(kOutgoingProject));
    ADD_FAILURE() << "an array was read as a total";
  } catch (const OutgoingFormatException& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("استجابة غير متوقعة لسجل المدفوعات"));
  }
}

// --- the live list and its local total over the database --------------------

TEST_F(OutgoingScopeTest, AnEmptyProjectGivesAnEmptyListAndZeroTotals) {
  auto rows = scope->get(outgoingPaymentsProvider, kOutgoingProject);
  auto total = scope->get(outgoingPaymentsTotalProvider, kOutgoingProject);
  // An empty project has to give a real empty list. A state without a value would look like one
  // that is still loading.
  EXPECT_EQ(settledState(*rows).value(), std::vector<OutgoingPayment>{});
  EXPECT_EQ(settledState(*total).value(), DualAmount{});
}

TEST_F(OutgoingScopeTest, PaymentsOfADeletedPartyLeaveTheListAndTheTotal) {
  write([](Tx& tx) {
    tx.insert(namedWorkshopInsert(QStringLiteral("w1"), QStringLiteral("ورشة الحدادة")));
    tx.insert(supplierInsert(QStringLiteral("s1"), QStringLiteral("مؤسسة الإسمنت")));
    // The last argument is the payment's date: 300, 200 and 400. Newest first, that gives sp2,
    // wp1, sp1.
    tx.insert(workshopPaymentInsert(QStringLiteral("wp1"), QStringLiteral("w1"), 100, QStringLiteral("دولار"), 300));
    tx.insert(supplierPaymentInsert(QStringLiteral("sp1"), QStringLiteral("s1"), 7000, QStringLiteral("سوري"), 200));
    tx.insert(supplierPaymentInsert(QStringLiteral("sp2"), QStringLiteral("s1"), 20, QStringLiteral("دولار"), 400));
  });
  auto rows = scope->get(outgoingPaymentsProvider, kOutgoingProject);
  auto total = scope->get(outgoingPaymentsTotalProvider, kOutgoingProject);
  EXPECT_EQ(idsOf(*settledState(*rows).value()), (std::vector<std::string>{"sp2", "wp1", "sp1"}));
  // Dollars are 100 from the workshop plus 20 from the supplier; the 7000 stays apart as pounds.
  EXPECT_EQ(*settledState(*total).value(), (DualAmount{120, 7000}));

  // The workshop is deleted; its payment row itself stays live.
  AppDatabase& db = scope->read(databaseProvider);
  write([&db](Tx& tx) { db.workshopsDao().softDeleteWorkshop(tx, QStringLiteral("w1")); });
  // The list updates by itself and may hold the old rows for a moment without loading, so the wait
  // is for the new size. The value is tested first because it can be absent.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows->state().value() && rows->state().value()->size() == 2; }, 10000));
  EXPECT_EQ(idsOf(*rows->state().value()), (std::vector<std::string>{"sp2", "sp1"}));
  // 120 less the workshop's 100 leaves 20. The total is a provider of its own and may follow later
  // than the list, so it gets its own wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return total->state().value() == DualAmount{20, 7000}; }, 10000));
}

}  // namespace
}  // namespace korvane::test
