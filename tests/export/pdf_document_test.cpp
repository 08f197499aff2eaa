// Whole reports through the export flow, checked the way a person would:
// pdfinfo (A4, pages), pdffonts (embedded), pdftotext (words in reading
// order) and pages rendered to PNG with pdftoppm.

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/export/pdf_export_service.h"
#include "core/pdf/pdf_blocks.h"
#include "core/pdf/pdf_fonts.h"
#include "core/utils/number_format.h"
#include "export_test_support.h"
#include "pdf_report_check.h"

namespace korvane {
namespace {

using test::awaitFuture;
using test::FakeSaveDialog;
using test::letters;
using test::runTool;
using test::ShownScreen;

// Builds payment reports from made-up records, exports them through the real flow with a scripted
// save dialog, and inspects the finished PDFs with the poppler command-line tools. The fixture's
// export helper returns the path of the written file, which the tests pass on to the text, font
// and image tools. Two further tests skip the export and render blocks straight to bytes, so they
// must wait for the fonts to load first. PDFs and page images are also left in a shared temporary
// folder for viewing.
struct Payment {
  QString date;
  QString note;
  AppCurrency currency;
  double amount;
};

// The values follow from the index, so the tests can name them in advance. Rows alternate between
// dollars and pounds, starting with dollars, and every third row carries its own number in the
// note. Row i has the amount 1250.5 * (i + 1), so the first is 1,250.5 dollars dated 2026-03-01;
// the days start again at 01 after 28 rows.
QList<Payment> payments(int count) {
  QList<Payment> list;
  for (int i = 0; i < count; ++i)
    list.append({QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 i % 3 == 0 ? QStringLiteral("دفعة على الحساب رقم %1").arg(i + 1) : QStringLiteral("أجور عمال الورشة"),
                 i % 2 == 0 ? AppCurrency::usd : AppCurrency::syp, 1250.5 * (i + 1)});
  return list;
}

// A report body as the report builders make them: captures only records.
PdfContentBuilder paymentsReport(QList<Payment> rows) {
  // The rows are captured by value because the returned builder runs after this function's
  // parameter is gone.
  return [rows] {
    const QList<PdfColumn> columns = {{"#", 40}, {"التاريخ", 110}, {"البيان", std::nullopt}, {"المبلغ", 160}};
    QList<PdfTableRow> body;
    double usd = 0;
    double syp = 0;
    for (int i = 0; i < rows.size(); ++i) {
      const Payment& p = rows[i];
      (p.currency == AppCurrency::usd ? usd : syp) += p.amount;
      // Numbers, dates and amounts are marked left to right so that their signs and digits keep
      // their order inside a right-to-left report.
      body.append({pdfCell(QString::number(i + 1), {.ltr = true}), pdfCell(p.date, {.ltr = true}), pdfCell(p.note),
                   pdfCell(formatMoney(p.currency, p.amount),
                           {.color = p.currency == AppCurrency::usd ? PdfColors::usdGreen : PdfColors::sypBlue,
                            .ltr = true,
                            .weight = PdfWeight::bold})});
    }
    // The footer's first cell has to span the first three columns, and the third has no fixed
    // width, so the worked-out widths are needed to get its size.
    const QList<qreal> widths = pdfColumnWidths(columns);
    const QList<PdfBandCell> footer = {
        {pdfCell("المجموع", {.weight = PdfWeight::bold}), widths[0] + widths[1] + widths[2]},
        {pdfCell(formatMoney(AppCurrency::usd, usd), {.ltr = true, .weight = PdfWeight::bold})}};
    // With six rows the dollar total is 1250.5 * (1 + 3 + 5) = 11,254.5, and the balance line
    // shows minus a third of it, -3,751.5. The one-page test looks for both numbers, so a change
    // to the amounts or to these formulas has to be carried over there.
    return pdfStack({
        {pdfSectionTitle("سجل الدفعات"), 0, 15},
        {pdfTable(columns, "لا توجد دفعات", body, footer), 0, 25},
        {pdfSectionTitle("الإجمالي الكلي"), 10, 15},
        {pdfSummary({{"إجمالي الدفعات", formatNumber(usd), formatNumber(syp)},
                     {"الرصيد", formatNumber(-usd / 3), formatNumber(syp / 4), std::nullopt, std::nullopt, true}},
                    "المبلغ )ل.س(", "المبلغ ($)"),
         0, 0},
    });
  };
}

// Page 0 means the whole document; any higher number limits the tool to that one page by giving it
// as both first and last. The result has been through letters(), so the words searched for must go
// through it as well or they may not match.
QString extractedText(const QString& pdf, int page = 0) {
  QStringList arguments{"-layout"};
  if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
  return letters(runTool("pdftotext", arguments << pdf << "-"));
}

// Each test gets its own temporary folder and dialog, while the image folder is shared and
// outlives the run, so report names must differ between tests.
class PdfDocumentTest : public ::testing::Test {
 protected:
  QString exportReport(int rowCount, const PdfMeta& meta, const QString& name) {
    dialog.path = dir.filePath(name + ".pdf");
    // The export needs a page to ask from. The window lives until the end of this function, which
    // is after the future has been awaited.
    ShownScreen screen;
    const auto outcome =
        awaitFuture(PdfExportService::exportPdf(paymentsReport(payments(rowCount)), screen.page, &dialog.registry, name,
                                                meta, "م. أحمد الخطيب", "المهني / الورشة", "كشف حساب الورشة"));
    EXPECT_EQ(outcome, std::optional<bool>(true));
    // QFile::copy refuses to overwrite, so the copy left by an earlier run has to go first.
    QFile::remove(test::imageFolder() + "/" + name + ".pdf");
    QFile::copy(dialog.path, test::imageFolder() + "/" + name + ".pdf");
    return dialog.path;
  }

  // Renders the pages to PNG (for a person to look at) and returns the images.
  QList<QImage> render(const QString& pdf, const QString& name) {
    // The tool adds a dash, the page number and .png to this prefix.
    const QString prefix = test::imageFolder() + "/" + name;
    runTool("pdftoppm", {"-png", "-r", "80", pdf, prefix});
    QList<QImage> pages;
    // The tool pads page numbers with zeros according to the page count, so page 1 may be -1, -01
    // or -001, and all three are tried. The search stops at page 9, so a report whose images are
    // counted has to stay within nine pages.
    for (int i = 1; i <= 9; ++i) {
      for (const QString& candidate :
           {QString("%1-%2.png").arg(prefix).arg(i), QString("%1-0%2.png").arg(prefix).arg(i),
            QString("%1-00%2.png").arg(prefix).arg(i)}) {
        if (QFile::exists(candidate)) pages.append(QImage(candidate));
      }
    }
    return pages;
  }

  QTemporaryDir dir;
  FakeSaveDialog dialog;
};

TEST_F(PdfDocumentTest, AOnePageReportIsA4WithEmbeddedFonts) {
  const QString pdf = exportReport(6, {"برج الياسمين", "المهني / الورشة", "ورشة النجارة", "نجارة وديكور"}, "short");
  const QString info = runTool("pdfinfo", {pdf});
  // A4 is 595.28 by 841.89 points; the pattern accepts the rounded sizes with or without decimals.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  const QString fonts = runTool("pdffonts", {pdf});
  EXPECT_TRUE(fonts.contains("Tajawal")) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains("Material")) << fonts.toStdString();
  // Every font listed is embedded (the "emb" column says yes).
  const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(lines.isEmpty());
  for (const QString& line : lines) {
    const QStringList cols = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    ASSERT_GE(cols.size(), 5);
    // Counted from the end because a font type can contain blanks, which shifts the columns
    // counted from the start. The last five are embedded, subset, unicode and the two numbers of
    // the object ID.
    EXPECT_EQ(cols[cols.size() - 5], "yes") << line.toStdString();
  }
  // The Arabic words come out whole and in reading order, the amounts intact.
  const QString text = extractedText(pdf);
  for (const char* expected : {"كورفان", "كشف حساب الورشة", "برج الياسمين", "ورشة النجارة", "تاريخ الطباعة:",
                               "التوقيع / البصمة", "$1,250.5", "2026-03-01", "11,254.5$", "-3,751.5$"})
    EXPECT_TRUE(text.contains(letters(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();
  const QList<QImage> pages = render(pdf, "short");
  ASSERT_EQ(pages.size(), 1);
  // A4 is 595.28 points wide, and at 80 dots per inch that gives about 661 pixels; one pixel is
  // allowed for rounding.
  EXPECT_NEAR(pages[0].width(), 595.28 * 80 / 72, 1);
}

TEST_F(PdfDocumentTest, ALongBodyFlowsOntoFurtherPagesWithTheFrameOnce) {
  const QString pdf = exportReport(80, {"برج الياسمين"}, "long");
  const QString info = runTool("pdfinfo", {pdf});
  const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  ASSERT_TRUE(pages.hasMatch());
  // With three pages or more there is at least one that is neither first nor last, and it must
  // show neither the header nor the signatures.
  EXPECT_GE(pages.captured(1).toInt(), 3);
  const int count = pages.captured(1).toInt();
  // The header, title and meta box on the first page only; the signatures after the body, once.
  for (int page = 1; page <= count; ++page) {
    const QString text = extractedText(pdf, page);
    SCOPED_TRACE(page);
    // Comparing with the page test checks both directions at once: the words must be on the right
    // page and absent from the others.
    EXPECT_EQ(text.contains(letters("كورفان")), page == 1);
    EXPECT_EQ(text.contains(letters("تاريخ الطباعة:")), page == 1);
    EXPECT_EQ(text.contains(letters("التوقيع / البصمة")), page == count);
    EXPECT_EQ(text.contains(letters("الإجمالي الكلي")), page == count);
  }
  const QString all = extractedText(pdf);
  // Row 79 is the last of the 80 whose note carries a number, since its index 78 divides by 3.
  // Finding it shows that the body was not cut off at a page break.
  EXPECT_TRUE(all.contains(letters("دفعة على الحساب رقم 79")));
  // One image per page is expected, which holds while the report stays within the nine pages that
  // render() looks for.
  EXPECT_EQ(render(pdf, "long").size(), count);
}

// Edge cases of the table drawn for a person to look at: no rows, no rows
// with a footer, and the summary with a highlighted line.
TEST(PdfTableImages, EmptyTablesCloseTheirBoxWithTheBands) {
  awaitFuture(PdfFonts::loadFonts());
  const QList<PdfColumn> columns = {{"#", 40}, {"البيان"}, {"المبلغ", 160}};
  // The first footer cell is 640 wide and stands beside the 160 of the amount column, so it covers
  // the two columns before it.
  const QList<PdfBandCell> footer = {{pdfCell("المجموع", {.weight = PdfWeight::bold}), 640},
                                     {pdfCell("$0", {.ltr = true, .weight = PdfWeight::bold})}};
  const QByteArray bytes = pdfRenderPages(pdfStack({
      {pdfTable(columns, "لا توجد دفعات", {}), 0, 25},
      {pdfTable(columns, "لا توجد دفعات", {}, footer), 0, 25},
      {pdfDashedLine(PdfColors::gold), 0, 25},
  }));
  const QString pdf = test::imageFolder() + "/empty-tables.pdf";
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  runTool("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", pdf, test::imageFolder() + "/empty-tables"});
  const QString text = extractedText(pdf);
  // Both tables lack rows and show the message, but the second alone has a footer, so the word for
  // the total appears once.
  EXPECT_EQ(text.count(letters("لا توجد دفعات")), 2);
  EXPECT_EQ(text.count(letters("المجموع")), 1);
}

// Signs that Tajawal lacks are drawn with a fallback font, embedded too,
// instead of empty boxes.
TEST(PdfFallbackTest, SignsTheReportFontLacksAreStillDrawn) {
  awaitFuture(PdfFonts::loadFonts());
  // Mixes Arabic words with a tick, an arrow, the Arabic percent sign and a digit, so one line
  // needs more than one font.
  const QString text = QString::fromUtf8("تم ✓ → ٪ 5");
  const QByteArray bytes = pdfRenderPages(pdfStack({{pdfText(text, 20), 0, 0}}));
  const QString pdf = test::imageFolder() + "/fallback.pdf";
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  const QString fonts = runTool("pdffonts", {pdf});
  const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
  // Becomes true once a listed font is not Tajawal, which shows that a fallback was used. The
  // embedding check in the same loop applies to the fallback as well.
  bool other = false;
  for (const QString& line : lines) {
    if (!line.contains("Tajawal")) other = true;
    const QStringList cols = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    ASSERT_GE(cols.size(), 5);
    EXPECT_EQ(cols[cols.size() - 5], "yes") << line.toStdString();
  }
  EXPECT_TRUE(other) << fonts.toStdString();
  // The tick must also come back as text, so its glyph has to be mapped to the right character and
  // not merely drawn.
  EXPECT_TRUE(extractedText(pdf).contains(letters(QString::fromUtf8("✓")))) << extractedText(pdf).toStdString();
}

}  // namespace
}  // namespace korvane
