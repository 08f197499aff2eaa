// The conversions log and the funder receipts as PDF reports, built from a
// few records: their frames, their summary lines, and the documents read
// back with pdftotext and looked at as rendered pages.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <numeric>

#include "core/pdf/pdf_report_parts.h"
#include "export/pdf_report_check.h"
#include "features/conversions/presentation/pdf/conversions_report.h"
#include "features/payments/presentation/pdf/funder_payments_report.h"

namespace korvane::test {
namespace {

// Makes a few records in memory, turns them into the two PDF reports and checks the result at
// three levels: the frame as a value, the summary line as a value, and the text of the finished
// file. A document goes through build(), which waits for the bytes, then writePdf(), whose path is
// read back by pdfLetters(). Expected texts pass through letters() before they are searched for.
// The dates default to noon, so two records of one day have the same moment, which the tests of
// equal dates rely on.
QDateTime day(int d, int hour = 12) { return QDateTime(QDate(2024, 4, d), QTime(hour, 0)); }

// Both amounts are given as positive numbers; the type alone says which way the money went. The id
// comes from the rate, such as "b15000", so conversions in one list need different rates.
Conversion buy(double usd, double syp, double rate, QDateTime date) {
  return {.id = "b" + QString::number(rate),
          .projectId = "p1",
          .type = ConversionType::buyUsd,
          .amountUsd = usd,
          .amountSyp = syp,
          .rate = rate,
          .date = date};
}

// The same record with the direction turned round. The amounts stay positive here too, and the
// report puts the signs: a sale lowers the dollars and raises the pounds.
Conversion sell(double usd, double syp, double rate, QDateTime date) {
  Conversion c = buy(usd, syp, rate, date);
  c.id = "s" + QString::number(rate);
  c.type = ConversionType::sellUsd;
  return c;
}

// The id comes from the amount, such as "f250.5", so payments in one list need different amounts.
// Without the last argument the note is absent, which differs from an empty note.
FunderPayment payment(double amount, AppCurrency currency, QDateTime date, std::optional<QString> note = {}) {
  return {.id = "f" + QString::number(amount),
          .projectId = "p1",
          .amount = amount,
          .currency = currency,
          .date = date,
          .note = note};
}

// Blocks until the report is finished. The content comes as a callback, and the callers' lambdas
// hold their own copy of the records.
QByteArray build(const PdfReportFrame& frame, const PdfContentBuilder& content) {
  return awaitFuture(buildReportBytes(frame, content));
}

TEST(ConversionsReportTest, TheFrameNamesTheProjectAndIsSignedByItsClientOrADash) {
  // A missing client name and an empty one are separate cases with the same result, a dash as the
  // signer.
  const struct {
    std::optional<QString> client;
    QString signer;
  } cases[] = {{QStringLiteral("أبو خالد"), QStringLiteral("أبو خالد")},
               {std::nullopt, QStringLiteral("—")},
               {QString(), QStringLiteral("—")}};
  for (const auto& c : cases) {
    const PdfReportFrame frame = conversionsReportFrame(c.client, QStringLiteral("مشروع النخيل"));
    // The project's name appears twice: with underscores for spaces in the file name, and
    // unchanged in the heading data.
    EXPECT_EQ(frame, (PdfReportFrame{.fileName = "سجل_التسويات_مشروع_النخيل",
                                     .meta = {.projectName = "مشروع النخيل"},
                                     .signerName = c.signer,
                                     .signerLabel = "صاحب المشروع ",
                                     .title = "سجل التحويلات والتسويات"}));
  }
}

TEST(ConversionsReportTest, TheSummaryLineSignsAndColoursEachCurrencyOnItsOwn) {
  constexpr QRgb green = ReportColors::positive;
  constexpr QRgb red = ReportColors::negative;
  // Buying adds dollars and takes pounds, selling does the reverse. In the first case the dollars
  // are 100 - 50 = +50 and the pounds -1,500,000 + 1,500,000 = 0. Zero has no sign and takes the
  // negative colour, so only sums above zero are green.
  const struct {
    const char* name;
    QList<Conversion> conversions;
    QString usd, syp;
    QRgb usdColour, sypColour;
  } cases[] = {
      {"buy and sell cancel in pounds",
       {buy(100, 1500000, 15000, day(3)), sell(50, 1500000, 30000, day(4))},
       "+50",
       "0",
       green,
       red},
      {"one sale", {sell(200, 2700000, 13500, day(8))}, "-200", "+2,700,000", red, green},
      {"nothing", {}, "0", "0", red, red},
      {"sums that round to nothing", {buy(0.004, 0.001, 1, day(1))}, "0", "0", red, red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PdfSummaryRow line = conversionsSummaryLine(c.conversions);
    EXPECT_EQ(line.label, "خلاصة التسويات");
    EXPECT_EQ(line.usd, c.usd);
    EXPECT_EQ(line.syp, c.syp);
    // The colour follows the rounded figure. In the last case the dollars are 0.004, which is
    // above zero, but they print as "0" and must be red like any other zero; the pounds, -0.001,
    // must not print as "-0".
    EXPECT_EQ(line.usdColor, c.usdColour);
    EXPECT_EQ(line.sypColor, c.sypColour);
    EXPECT_EQ(line.amountSize, 10);
    EXPECT_FALSE(line.highlight);
  }
}

TEST(ConversionsReportTest, TheLogPrintsEveryConversionNewestFirstAcrossTheWholeWidth) {
  QTemporaryDir dir;
  // Two conversions of the same moment keep the order they were given in.
  const QList<Conversion> conversions{buy(100, 1500000, 15000, day(3)), sell(200, 2700000, 13500, day(8)),
                                      buy(10, 140000, 14000, day(8))};
  // The records are given as 3rd, 8th, 8th and must be printed as 8th, 8th, 3rd. The totals are
  // 100 - 200 + 10 = -90 dollars and -1,500,000 + 2,700,000 - 140,000 = +1,060,000 pounds.
  const QString pdf = writePdf(dir,
                               build(conversionsReportFrame(std::nullopt, QStringLiteral("مشروع النخيل")),
                                     [conversions] { return conversionsReportContent(conversions); }),
                               "conversions");
  const QString text = pdfLetters(pdf);
  for (const char* expected :
       {"سجل التحويلات والتسويات", "مشروع النخيل", "صاحب المشروع", "—", "التأثير على السوري", "التأثير على الدولار",
        "سعر الصرف", "2024-04-08", "شراء دولار", "تصريف دولار", "- 1,500,000", "+ 100 $", "+ 2,700,000", "- 200 $",
        "خلاصة التسويات", "الإجمالي المتبقي من التسويات (ل.س)", "-90$", "+1,060,000"}) {
    EXPECT_TRUE(text.contains(letters(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();
  }
  // Each row is found by its rate, which differs between the three conversions.
  const qsizetype newest = text.indexOf(letters("13,500"));
  const qsizetype sameDay = text.indexOf(letters("14,000"));
  const qsizetype oldest = text.indexOf(letters("15,000"));
  // indexOf() gives -1 for a missing text. With the first position at least 0 and the others
  // rising, all three are known to be present.
  EXPECT_TRUE(newest >= 0 && newest < sameDay && sameDay < oldest) << newest << " " << sameDay << " " << oldest;

  EXPECT_EQ(pdfPages(pdf, "report_conversions").size(), 1);
}

TEST(ConversionsReportTest, TheSixFixedColumnsKeepTheirProportionsAcrossTheWholeWidth) {
  const QList<qreal> widths = pdfColumnWidths(conversionsReportColumns());
  // These widths add up to 485 and are stretched by one factor to fill 800. The first column, for
  // example, becomes 25 * 800 / 485, about 41.24.
  const QList<qreal> designed{25, 70, 80, 70, 140, 100};
  // Fatal, because the loop below indexes both lists with the same number.
  ASSERT_EQ(widths.size(), designed.size());
  EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), 800, 1e-9);
  for (int i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], designed[i] * 800 / 485, 1e-9) << i;
}

TEST(ConversionsReportTest, AnEmptyLogSaysSo) {
  QTemporaryDir dir;
  const QString pdf = writePdf(dir,
                               build(conversionsReportFrame(QStringLiteral("أبو خالد"), QStringLiteral("مشروع")),
                                     [] { return conversionsReportContent({}); }),
                               "conversions_empty");
  const QString text = pdfLetters(pdf);
  EXPECT_TRUE(text.contains(letters("لا يوجد حركات تصريف مسجلة")));
  EXPECT_TRUE(text.contains(letters("أبو خالد")));
  pdfPages(pdf, "report_conversions_empty");
}

TEST(FunderPaymentsReportTest, TheFrameNamesTheProjectAndIsSignedByItsClientOrADash) {
  // The client name is left unset here; the empty and the filled name follow on the same project.
  Project project{.id = "p1", .name = "برج الياسمين 2"};
  EXPECT_EQ(funderPaymentsReportFrame(project), (PdfReportFrame{.fileName = "سجل_المقبوضات_برج_الياسمين_2",
                                                                .meta = {.projectName = "برج الياسمين 2"},
                                                                .signerName = "—",
                                                                .signerLabel = "صاحب المشروع ",
                                                                .title = "سجل المقبوضات"}));
  project.clientName = QString();
  EXPECT_EQ(funderPaymentsReportFrame(project).signerName, "—");
  project.clientName = QStringLiteral("أبو خالد");
  EXPECT_EQ(funderPaymentsReportFrame(project).signerName, "أبو خالد");
}

TEST(FunderPaymentsReportTest, TheReceiptsListEveryPaymentNewestFirstWithTheirTotals) {
  QTemporaryDir dir;
  // Two of the payments lack a note in different ways, one absent and one empty. The days are
  // given as 3, 9, 9, 5, so the list has to be reordered.
  const QList<FunderPayment> payments{payment(1500, AppCurrency::usd, day(3), QStringLiteral("دفعة أولى")),
                                      payment(1000000, AppCurrency::syp, day(9)),
                                      payment(250.5, AppCurrency::usd, day(9), QString()),
                                      payment(99.75, AppCurrency::usd, day(5), QStringLiteral("دفعة ثانية"))};
  const PdfSummaryRow total = funderPaymentsTotalLine(payments);
  // 1,500 + 250.5 + 99.75 = 1,850.25 dollars; the pounds are kept apart. Unlike the conversions'
  // summary, this line is highlighted.
  EXPECT_EQ(total.usd, "1,850.25");
  EXPECT_EQ(total.syp, "1,000,000");
  EXPECT_EQ(total.usdColor, ReportColors::positive);
  EXPECT_EQ(total.sypColor, ReportColors::positive);
  EXPECT_TRUE(total.highlight);

  const Project project{.id = "p1", .name = "مشروع النخيل", .clientName = QStringLiteral("أبو خالد")};
  const QString pdf = writePdf(
      dir, build(funderPaymentsReportFrame(project), [payments] { return funderPaymentsReportContent(payments); }),
      "receipts");
  const QString text = pdfLetters(pdf);
  for (const char* expected :
       {"سجل المقبوضات", "مشروع النخيل", "أبو خالد", "المبلغ المقبوض", "ملاحظة", "العملة", "دفعة أولى", "دفعة ثانية",
        "—", "ل.س", "إجمالي المقبوضات", "1,850.25$", "1,000,000ل.س", "المبلغ بالدولار ($)"}) {
    EXPECT_TRUE(text.contains(letters(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();
  }
  // Newest first; the two of the 9th in the order given.
  QList<qsizetype> at;
  // The first place of each amount counts, so the pounds' total, which repeats 1,000,000 at the
  // end, does not disturb the order.
  for (const char* amount : {"1,000,000", "250.5", "99.75", "1,500"}) at << text.indexOf(letters(amount));
  // A missing amount would be -1 and break the rising order, or fail the check on the first one.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.first() >= 0) << at[0] << " " << at[1] << " " << at[2];

  EXPECT_EQ(pdfPages(pdf, "report_receipts").size(), 1);

  // The same frame with no payments, so only the content differs from the document above.
  const QString empty = writePdf(
      dir, build(funderPaymentsReportFrame(project), [] { return funderPaymentsReportContent({}); }), "receipts_empty");
  EXPECT_TRUE(pdfLetters(empty).contains(letters("لا يوجد دفعات مسجلة")));
}

}  // namespace
}  // namespace korvane::test
