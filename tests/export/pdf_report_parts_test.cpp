/*
 * Checks the helpers that prepare report rows for printing: sorting by a date the caller picks out
 * of each row, and replacing absent texts.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/pdf/pdf_report_parts.h"

namespace korvane {
namespace {

struct Dated {
  QString name;
  QDate date;
};

TEST(ReportPartsTest, NewestFirstKeepsTheGivenOrderWithinADay) {
  const QList<Dated> rows{{"invoice a", {2024, 3, 1}},
                          {"invoice b", {2024, 3, 5}},
                          {"payment a", {2024, 3, 1}},
                          {"payment b", {2024, 3, 5}},
                          {"invoice c", {2024, 2, 1}}};
  // Both rows of 5 March come first, then both of 1 March, then February. Within a day the invoice
  // stays ahead of the payment as given, which an unstable sort would not guarantee.
  QStringList order;
  for (const Dated& row : newestFirst(rows, [](const Dated& r) { return r.date; })) order << row.name;
  EXPECT_EQ(order, (QStringList{"invoice b", "payment b", "invoice a", "payment a", "invoice c"}));
}

TEST(ReportPartsTest, MissingTextsPrintAsADash) {
  EXPECT_EQ(textOrDash(std::nullopt), QStringLiteral("—"));
  EXPECT_EQ(textOrDash(QString()), QStringLiteral("—"));
  EXPECT_EQ(textOrDash(QStringLiteral("دفعة أولى")), QStringLiteral("دفعة أولى"));
  EXPECT_EQ(presentText(QString()), std::nullopt);
  EXPECT_EQ(presentText(QStringLiteral("نجارة")), QStringLiteral("نجارة"));
}

}  // namespace
}  // namespace korvane
