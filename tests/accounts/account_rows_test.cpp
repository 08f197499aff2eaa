// What the funder payments and conversions pages show of a record apart from
// the widgets: CSV rows, search texts, sort keys and the rate calculator.

#include <gtest/gtest.h>

#include "features/conversions/presentation/conversion_calculator.h"
#include "features/conversions/presentation/conversion_rows.h"
#include "features/payments/presentation/funder_payment_rows.h"

namespace korvane {
namespace {

// Calls functions that turn a record into table texts, a search text and sort values, and one that
// works out a missing amount, all on values built in place, with no database or widget. The search
// text joins the same formatted texts as the CSV row, so a user finds what the table shows. Sort
// values keep the raw date and number instead, so grouping commas and rounding do not affect the
// order. The column number given to sortValue follows the order of headers().
const QDateTime kNoon(QDate(2024, 4, 20), QTime(12, 0));

TEST(FunderPaymentRows, CsvRowSearchTextAndSortKeys) {
  // The amount has three decimals and seven whole digits, so one value shows both rounding to
  // 1,234,567.46 and the grouping commas.
  FunderPayment p{.amount = 1234567.456, .currency = AppCurrency::syp, .date = kNoon, .note = QStringLiteral("دفعة")};
  EXPECT_EQ(funderPaymentRows::headers(), (QStringList{"التاريخ", "العملية", "المبلغ المقبوض", "ملاحظة"}));
  EXPECT_EQ(funderPaymentRows::csvRow(p), (QStringList{"2024-04-20", "سوري", "1,234,567.46", "دفعة"}));
  EXPECT_EQ(funderPaymentRows::searchText(p), "2024-04-20 سوري 1,234,567.46 دفعة");

  p.note.reset();
  EXPECT_EQ(funderPaymentRows::csvRow(p).last(), "—");
  // A null QString inside a set note counts as no note, just like an unset one; both show the
  // dash.
  p.note = QString();
  EXPECT_EQ(funderPaymentRows::csvRow(p).last(), "—");

  using funderPaymentRows::sortValue;
  EXPECT_EQ(compareSortValues(sortValue(p, 0), SortValue(kNoon)), 0);
  EXPECT_EQ(compareSortValues(sortValue(p, 1), SortValue("سوري")), 0);
  // The unrounded 1234567.456 is the key, not the shown .46.
  EXPECT_EQ(compareSortValues(sortValue(p, 2), SortValue(1234567.456)), 0);
  p.note.reset();
  // A missing note sorts as empty text, although its cell shows a dash.
  EXPECT_EQ(compareSortValues(sortValue(p, 3), SortValue("")), 0);
}

TEST(FunderPaymentRows, TheSearchFindsPartsOfTheShownTexts) {
  // The second payment has no note and falls on 2024-04-23, three days after the first, so a dash
  // or a date can single it out.
  const QList<FunderPayment> payments{
      {.id = "a", .amount = 1500, .currency = AppCurrency::usd, .date = kNoon, .note = QStringLiteral("أولى")},
      {.id = "b", .amount = 20, .currency = AppCurrency::syp, .date = kNoon.addDays(3)},
  };
  // The search runs on formatted text: "1,5" matches inside "1,500.00" or "1,500" alike because
  // the comma is part of it. The dash of a missing note can be found too, blanks around the search
  // are ignored, and an empty search keeps the whole list in its order.
  const struct {
    const char* search;
    QStringList ids;
  } cases[] = {{"1,5", {"a"}},  {"500", {"a"}},    {"2024-04-23", {"b"}}, {"—", {"b"}},
               {"سوري", {"b"}}, {" أولى ", {"a"}}, {"", {"a", "b"}},      {"xyz", {}}};
  for (const auto& c : cases) {
    TableQuery query;
    query.search(QString::fromUtf8(c.search));
    QStringList ids;
    for (const auto& p :
         query.apply<FunderPayment>(payments, funderPaymentRows::sortValue, funderPaymentRows::searchText)) {
      ids << p.id;
    }
    EXPECT_EQ(ids, c.ids) << c.search;
  }
}

TEST(ConversionRows, SignedEffectsCsvRowAndSortKeys) {
  Conversion buy{.type = ConversionType::buyUsd, .amountUsd = 100, .amountSyp = 1500000, .rate = 15000, .date = kNoon};
  EXPECT_EQ(conversionRows::sypEffectText(buy), "- 1,500,000 ل.س");
  EXPECT_EQ(conversionRows::usdEffectText(buy), "+ 100 $");
  EXPECT_EQ(conversionRows::csvRow(buy),
            (QStringList{"2024-04-20", "شراء دولار", "- 1,500,000 ل.س", "15,000", "+ 100 $"}));
  EXPECT_EQ(conversionRows::searchText(buy), "2024-04-20 شراء دولار - 1,500,000 ل.س 15,000 + 100 $");

  // The same amounts with the other type: both signs turn round, while the stored numbers stay
  // positive.
  Conversion sell = buy;
  sell.type = ConversionType::sellUsd;
  sell.amountUsd = 12.345;
  EXPECT_EQ(conversionRows::sypEffectText(sell), "+ 1,500,000 ل.س");
  EXPECT_EQ(conversionRows::usdEffectText(sell), "- 12.35 $");
  EXPECT_EQ(conversionRows::headers(),
            (QStringList{"التاريخ", "العملية", "التأثير على السوري", "سعر الصرف", "التأثير على الدولار"}));

  using conversionRows::sortValue;
  EXPECT_EQ(compareSortValues(sortValue(sell, 1), SortValue("تصريف دولار")), 0);
  EXPECT_EQ(compareSortValues(sortValue(sell, 2), SortValue(1500000.0)), 0);
  EXPECT_EQ(compareSortValues(sortValue(sell, 3), SortValue(15000.0)), 0);
  // The dollar key of this sale is plain 12.345 although the cell reads "- 12.35 $": the amount is
  // compared, not its signed effect.
  EXPECT_EQ(compareSortValues(sortValue(sell, 4), SortValue(12.345)), 0);
}

TEST(ConversionCalculator, FillsTheMissingAmountFromTheRate) {
  using namespace conversionCalculator;
  // The source is the field just edited. Edited dollars or a new rate give pounds, so 14000 × 100
  // replaces the old 1,500,000 with 1,400,000; edited pounds give dollars, so 3,000,000 / 15,000
  // replaces 100 with 200. Results are rounded to two decimals, as 10 / 3 gives 3.33. No result
  // means the other field is left alone, which happens when the rate or the source amount is
  // empty, zero or not a number.
  const struct {
    Source source;
    const char* rate;
    const char* usd;
    const char* syp;
    std::optional<Fill> expected;
  } cases[] = {
      {Source::usd, "15,000", "100", "", Fill{Target::syp, "1,500,000"}},
      {Source::syp, "15,000", "100", "3,000,000", Fill{Target::usd, "200"}},
      {Source::rate, "14000", "100", "1,500,000", Fill{Target::syp, "1,400,000"}},
      {Source::rate, "14000", "", "1,500,000", std::nullopt},  // no dollars to convert
      {Source::syp, "3", "", "10", Fill{Target::usd, "3.33"}},
      {Source::usd, "١٥٠٠٠", "١٠", "", Fill{Target::syp, "150,000"}},  // Arabic-Indic digits
      {Source::usd, "", "100", "", std::nullopt},
      {Source::usd, "0", "100", "", std::nullopt},
      {Source::syp, "abc", "", "500", std::nullopt},
      {Source::usd, "15000", "0", "", std::nullopt},
      {Source::syp, "15000", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recalc(c.source, QString::fromUtf8(c.rate), QString::fromUtf8(c.usd), QString::fromUtf8(c.syp)),
              c.expected)
        << int(c.source) << " " << c.rate << " " << c.usd << " " << c.syp;
  }
}

}  // namespace
}  // namespace korvane
