/*
 * Checks how a query object turns search text and column taps into a filtered, sorted list of
 * rows. Rows are small name and value pairs, and the results are compared by name, so the order of
 * names stands for the order of rows. Parameterised suites hold the filter and sort cases as
 * tables, each case building its own query. The other tests follow the state and its change
 * signal, the comparison function by itself, and a search combined with a sort.
 */
#include "core/widgets/table_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvane {
namespace {

// The name identifies a row in the expected lists while the value is what gets sorted, so rows
// with equal values such as x1, x2 and x3 still show whether their order was kept.
struct Row {
  QString name;
  SortValue value;
};

QStringList names(const QList<Row>& rows) {
  QStringList out;
  for (const Row& r : rows) out << r.name;
  return out;
}

// The column number is ignored, so any column a test sorts by yields the same key; the tests below
// pass 0.
const auto byValue = [](const Row& r, int) { return r.value; };
const auto byName = [](const Row& r) { return r.name; };

QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

TEST(TableQuery, StartsEmptyUnsortedAscending) {
  TableQuery q;
  EXPECT_EQ(q.searchText(), QString());
  EXPECT_FALSE(q.sortColumn().has_value());
  EXPECT_TRUE(q.ascending());
}

TEST(TableQuery, SortTapsFlipAndSwitchColumns) {
  int changes = 0;
  TableQuery q;
  QObject::connect(&q, &TableQuery::changed, [&] { ++changes; });
  struct Step {
    int column;
    int expectColumn;
    bool expectAscending;
  };
  // Each step starts from the state the one before left. Column 2 goes ascending, then descending;
  // a tap on column 1 starts ascending again, its third tap returns to ascending, and coming back
  // to column 2 starts ascending although it was left descending.
  const Step steps[] = {{2, 2, true}, {2, 2, false}, {1, 1, true}, {1, 1, false}, {1, 1, true}, {2, 2, true}};
  for (const Step& s : steps) {
    q.sort(s.column);
    EXPECT_EQ(q.sortColumn(), s.expectColumn);
    EXPECT_EQ(q.ascending(), s.expectAscending);
  }
  EXPECT_EQ(changes, 6);
}

TEST(TableQuery, SearchStoresChangedTextUntrimmed) {
  int changes = 0;
  TableQuery q;
  QObject::connect(&q, &TableQuery::changed, [&] { ++changes; });
  q.search(QStringLiteral("  ab "));
  EXPECT_EQ(q.searchText(), QStringLiteral("  ab "));
  q.search(QStringLiteral("  ab "));
  EXPECT_EQ(changes, 1);
  q.search(QString());
  EXPECT_EQ(changes, 2);
}

struct SearchCase {
  const char* search;
  bool withHaystack;
  QStringList expected;
};

class TableQuerySearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TableQuerySearch, FiltersByTrimmedLowerCasedSubstring) {
  const QList<Row> rows = {{QStringLiteral("alphabet"), 1},
                           {QStringLiteral("ورشة البناء"), 2},
                           {QStringLiteral("Bravo"), 3},
                           {QStringLiteral("ABCD"), 4}};
  TableQuery q;
  q.search(QString::fromUtf8(GetParam().search));
  // No sort column is set, so the matches keep the order of the source rows and the expected lists
  // can be read straight from them.
  const QList<Row> out = GetParam().withHaystack ? q.apply<Row>(rows, byValue, byName) : q.apply<Row>(rows, byValue);
  EXPECT_EQ(names(out), GetParam().expected);
}

// The padded PHA becomes pha and is found in alphabet; abc finds ABCD, so the haystack is compared
// without regard to case as well.
INSTANTIATE_TEST_SUITE_P(Cases, TableQuerySearch,
                         ::testing::Values(SearchCase{"  PHA  ", true, {QStringLiteral("alphabet")}},
                                           SearchCase{"abc", true, {QStringLiteral("ABCD")}},
                                           SearchCase{"", true, {"alphabet", "ورشة البناء", "Bravo", "ABCD"}},
                                           SearchCase{"   ", true, {"alphabet", "ورشة البناء", "Bravo", "ABCD"}},
                                           SearchCase{"البناء", true, {QStringLiteral("ورشة البناء")}},
                                           SearchCase{"zzz", true, {}},
                                           // Without a haystack the search filters nothing.
                                           SearchCase{"PHA", false, {"alphabet", "ورشة البناء", "Bravo", "ABCD"}}));

struct SortCase {
  const char* name;
  QList<Row> rows;
  bool ascending;
  QStringList expected;
};

class TableQuerySort : public ::testing::TestWithParam<SortCase> {};

TEST_P(TableQuerySort, OrdersByColumnValue) {
  TableQuery q;
  q.sort(0);
  if (!GetParam().ascending) q.sort(0);
  EXPECT_EQ(names(q.apply<Row>(GetParam().rows, byValue)), GetParam().expected);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// In mixedKinds the empty text lands beside the missing value, ahead of the numbers; the date
// follows them and the text 5 comes last, so digits in a text are not read as a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableQuerySort,
    ::testing::Values(
        SortCase{"numbers", {{"10", 10}, {"9", 9}, {"-1", -1.5}}, true, {"-1", "9", "10"}},
        SortCase{"numbersDescending", {{"10", 10}, {"9", 9}, {"-1", -1.5}}, false, {"10", "9", "-1"}},
        // The same values as texts compare code unit by code unit.
        SortCase{"numberTexts", {{"9", "9"}, {"10", "10"}}, true, {"10", "9"}},
        SortCase{"missingFirst", {{"b", "b"}, {"none", std::nullopt}, {"a", "a"}}, true, {"none", "a", "b"}},
        SortCase{"missingLastDescending", {{"b", "b"}, {"none", std::nullopt}, {"a", "a"}}, false, {"b", "a", "none"}},
        SortCase{"dateTimes", {{"late", at(2024, 5, 1)}, {"early", at(2023, 12, 31)}}, true, {"early", "late"}},
        SortCase{"dateTexts", {{"late", "2024-05-01"}, {"early", "2023-12-31"}}, true, {"early", "late"}},
        SortCase{"arabicTexts", {{"ب", "ب"}, {"أ", "أ"}}, true, {"أ", "ب"}},
        // Equal values keep their given order, in both directions.
        SortCase{"stableAscending", {{"x1", 1}, {"y", 0}, {"x2", 1}, {"x3", 1}}, true, {"y", "x1", "x2", "x3"}},
        SortCase{"stableDescending", {{"x1", 1}, {"y", 0}, {"x2", 1}, {"x3", 1}}, false, {"x1", "x2", "x3", "y"}},
        // Values that do not order still give one consistent order.
        SortCase{"notANumber", {{"nan1", kNaN}, {"2", 2}, {"nan2", kNaN}, {"1", 1}}, true, {"1", "2", "nan1", "nan2"}},
        SortCase{"mixedKinds",
                 {{"t", "5"}, {"n10", 10}, {"none", std::nullopt}, {"d", at(2024, 1, 1)}, {"n9", 9}, {"e", ""}},
                 true,
                 {"none", "e", "n9", "n10", "d", "t"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorting algorithms need a consistent comparison, so equality with itself, opposite signs for
// swapped arguments and transitivity are tried on 11 values, which makes 1331 triples.
TEST(TableQuery, CompareIsATotalOrderOverAwkwardValues) {
  const QList<SortValue> values = {SortValue(),
                                   SortValue(""),
                                   SortValue(kNaN),
                                   SortValue(-0.0),
                                   SortValue(0.0),
                                   SortValue(10),
                                   SortValue("10"),
                                   SortValue("9"),
                                   SortValue(at(2024, 1, 1)),
                                   SortValue(QDateTime()),
                                   SortValue(std::numeric_limits<double>::infinity())};
  // Only the sign of a comparison is meaningful, so any magnitude is reduced to -1, 0 or 1 before
  // two results are matched.
  auto sign = [](int c) { return (c > 0) - (c < 0); };
  for (const SortValue& a : values) {
    EXPECT_EQ(compareSortValues(a, a), 0);
    for (const SortValue& b : values) {
      EXPECT_EQ(sign(compareSortValues(a, b)), -sign(compareSortValues(b, a)));
      for (const SortValue& c : values) {
        if (compareSortValues(a, b) <= 0 && compareSortValues(b, c) <= 0) {
          EXPECT_LE(compareSortValues(a, c), 0);
        }
      }
    }
  }
}

TEST(TableQuery, SearchThenSortOnlyTheMatches) {
  TableQuery q;
  q.search(QStringLiteral("a"));
  q.sort(0);
  q.sort(0);
  const QList<Row> rows = {{"ca", 1}, {"b", 5}, {"ab", 2}, {"xa", 3}};
  // Row b has the highest value and would lead a descending sort, so its absence shows that the
  // search removed it.
  EXPECT_EQ(names(q.apply<Row>(rows, byValue, byName)), (QStringList{"xa", "ab", "ca"}));
}

}  // namespace
}  // namespace korvane
