// Long rows and long lists in the PDF reports: a row taller than a page goes
// on over the next pages with every word printed once, short numbers never
// wrap in narrow columns, and a table's header row never stands alone at
// the foot of a page. Checked on the page flow's geometry, read back with
// pdftotext and rendered with pdftoppm for a person to look at.

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/export/pdf_export_service.h"
#include "core/pdf/pdf_blocks.h"
#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_layout.h"
#include "features/conversions/presentation/pdf/conversions_report.h"
#include "features/payments/presentation/pdf/funder_payments_report.h"
#include "pdf_report_check.h"

namespace korvane {
namespace {

using test::letters;
using test::runTool;

class PdfLongRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::awaitFuture(PdfFonts::loadFonts()); }

  static QList<PdfPlacement> placed(const PdfNode& body) {
    QList<PdfSlice> slices;
    body->appendSlices(kPdfContentWidth, slices);
    return pdfPaginate(slices, kPdfContentHeight);
  }

  // The text of one page (1-based), as letters.
  static QString pageLetters(const QString& pdf, int page) {
    return letters(
        runTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}));
  }

  static int pageCount(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(runTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  }

  QTemporaryDir dir;
};

// `count` words of a note; every tenth is a marker (prefix and its number)
// that a test can look for once.
QString longNote(int count, const QString& markerPrefix) {
  const QStringList words = {"دفعة", "على", "حساب", "أعمال", "الإكساء", "في", "الطابق", "الثالث", "للمشروع"};
  QStringList note;
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0)
      note << QStringLiteral("%1%2").arg(markerPrefix).arg(i / 10, 3, 10, QLatin1Char('0'));
    else
      note << words[i % words.size()];
  }
  return note.join(u' ');
}

QStringList markers(int count, const QString& prefix) {
  QStringList list;
  for (int i = 0; i < count; i += 10) list << QStringLiteral("%1%2").arg(prefix).arg(i / 10, 3, 10, QLatin1Char('0'));
  return list;
}

FunderPayment receipt(const QString& id, double amount, AppCurrency currency, int day,
                      std::optional<QString> note = {}) {
  return {.id = id,
          .projectId = "p1",
          .amount = amount,
          .currency = currency,
          .date = QDateTime(QDate(2026, 3, day), QTime(12, 0)),
          .note = note};
}

TEST_F(PdfLongRowsTest, ARowTallerThanAPageGoesOnOverTheNextPagesWithEveryWordOnce) {
  struct Case {
    const char* name;
    PdfContentBuilder content;
    QStringList markers;   // each printed exactly once
    QStringList rowCells;  // the long row's own short cells, on the page where it starts
    QString firstMarker;
  };
  const QList<FunderPayment> receipts = {
      receipt("a", 300, AppCurrency::usd, 9, QStringLiteral("دفعة أولى")),
      receipt("b", 1250.5, AppCurrency::syp, 5, longNote(700, "k")),
      receipt("c", 75, AppCurrency::usd, 2),
  };
  const QList<PdfColumn> columns = {{"#", 40}, {"الوصف والبيان"}, {"ملاحظة"}, {"المبلغ", 120}};
  const PdfContentBuilder twoLongCells = [columns] {
    const QList<PdfTableRow> rows = {
        {pdfCell("1", {.ltr = true}), pdfCell("بند قصير"), pdfCell("—"), pdfCell("$10", {.ltr = true})},
        {pdfCell("2", {.ltr = true}), pdfCell(longNote(900, "d")), pdfCell(longNote(400, "n"), {.fontSize = 11}),
         pdfCell("$4,321", {.ltr = true})},
    };
    const QList<PdfBandCell> footer = {{pdfCell("المجموع"), 600}, {pdfCell("$4,331", {.ltr = true})}};
    return pdfStack({{pdfTable(columns, "لا توجد بنود", rows, footer), 0, 0}});
  };
  const Case cases[] = {
      {"funder receipt with a 700-word note",
       [receipts] { return funderPaymentsReportContent(receipts); },
       markers(700, "k"),
       {"2026-03-05", "1,250.5", "2"},
       "k000"},
      {"two long cells, the last row before a footer",
       twoLongCells,
       markers(900, "d") + markers(400, "n"),
       {"$4,321"},
       "d000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PdfNode body =
        PdfExportService::_body(c.content, {"برج الياسمين"}, "أبو خالد", "صاحب المشروع ", "سجل المقبوضات");
    // Nothing is drawn past the foot of a page.
    for (const PdfPlacement& at : placed(body)) {
      if (at.page >= 0) {
        EXPECT_LE(at.top + at.height, kPdfContentHeight + 1e-6) << "page " << at.page;
      }
    }
    const QString name = QStringLiteral("long_row_%1").arg(&c - cases);
    const QString pdf = test::writePdf(dir, pdfRenderPages(body), name);
    const int pages = pageCount(pdf);
    EXPECT_GE(pages, 2);
    const QString all = test::pdfLetters(pdf);
    for (const QString& marker : c.markers) EXPECT_EQ(all.count(marker), 1) << marker.toStdString();
    // The row's number, date and amount stand beside the start of its text.
    int startPage = 0;
    for (int page = 1; page <= pages && startPage == 0; ++page)
      if (pageLetters(pdf, page).contains(c.firstMarker)) startPage = page;
    ASSERT_GT(startPage, 0);
    for (const QString& cell : c.rowCells)
      EXPECT_TRUE(pageLetters(pdf, startPage).contains(letters(cell))) << cell.toStdString();
    EXPECT_EQ(test::pdfPages(pdf, name).size(), pages);
  }
}

TEST_F(PdfLongRowsTest, ShortNumbersPrintWholeOnOneLineInNarrowColumns) {
  const struct {
    const char* name;
    QList<PdfColumn> columns;
    qreal fontSize;
  } tables[] = {
      {"funder receipts", {{"#", 40}, {"التاريخ", 100}, {"ملاحظة"}}, 14},
      {"conversions log", conversionsReportColumns(), 9},
  };
  const QStringList numbers = {"7", "99", "100", "122", "4567", "99999"};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    QList<PdfTableRow> rows;
    for (const QString& n : numbers) {
      PdfTableRow row;
      for (qsizetype c = 0; c < t.columns.size(); ++c)
        row << (c == 0 ? pdfCell(n, {.fontSize = t.fontSize, .ltr = true}) : pdfCell("س", {.fontSize = t.fontSize}));
      rows << row;
    }
    const auto table = pdfTable(t.columns, "x", rows);
    const qreal oneLine = table->rowHeight(1, kPdfContentWidth);
    for (int i = 0; i < numbers.size(); ++i)
      EXPECT_NEAR(table->rowHeight(i + 1, kPdfContentWidth), oneLine, 1e-6) << numbers[i].toStdString();
    const QString name = QStringLiteral("row_numbers_%1").arg(&t - tables);
    const QString pdf = test::writePdf(dir, pdfRenderPages(pdfStack({{table, 0, 0}})), name);
    // Read as drawn, each number is one word on its row's line.
    QString text = runTool("pdftotext", {"-layout", pdf, "-"});
    text.removeIf([](QChar ch) { return ch.category() == QChar::Other_Format; });
    for (const QString& n : numbers)
      EXPECT_TRUE(text.contains(QRegularExpression("(^|\\s)" + n + "(\\s|$)"))) << n.toStdString() << "\n"
                                                                                << text.toStdString();
    test::pdfPages(pdf, name);
  }
}

TEST_F(PdfLongRowsTest, AHeaderRowMovesWithTheFirstBodyRow) {
  const QList<PdfColumn> columns = {{"#", 40}, {"التاريخ", 100}, {"ملاحظة"}};
  const QList<PdfTableRow> shortRows = {
      {pdfCell("1", {.ltr = true}), pdfCell("2026-03-01", {.ltr = true}), pdfCell("دفعة")}};
  const QList<PdfTableRow> tallRows = {
      {pdfCell("1", {.ltr = true}), pdfCell("2026-03-01", {.ltr = true}), pdfCell(longNote(1500, "t"))}};
  const auto shortTable = pdfTable(columns, "x", shortRows);
  const auto tallTable = pdfTable(columns, "x", tallRows);
  const qreal header = shortTable->rowHeight(0, kPdfContentWidth);
  const qreal row = shortTable->rowHeight(1, kPdfContentWidth);
  const auto title = pdfSectionTitle("الدفعات المستلمة");
  const qreal titleHeight = title->heightFor(kPdfContentWidth);
  const auto noPaint = [](qreal height) {
    return std::make_shared<PdfDrawing>(-1, height, [](QPainter&, const QRectF&) {});
  };
  const struct {
    const char* name;
    QList<PdfNode> children;
    int header;  // index of the header's placement
    bool titled;
  } cases[] = {
      {"room for the header only", {noPaint(kPdfContentHeight - header - row / 2), shortTable}, 1, false},
      {"room for the title and the header only",
       {noPaint(kPdfContentHeight - titleHeight - 8 - header - row / 2), title, std::make_shared<PdfSpacer>(-1, 8),
        shortTable},
       3,
       true},
      {"a first row taller than a page", {noPaint(kPdfContentHeight - header - 2), tallTable}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<PdfPlacement> at = placed(std::make_shared<PdfVBox>(c.children, PdfVBox::Cross::stretch));
    ASSERT_GT(at.size(), c.header + 1);
    EXPECT_EQ(at[c.header].page, at[c.header + 1].page);
    EXPECT_EQ(at[c.header].page, 1);
    if (c.titled) {
      EXPECT_EQ(at[1].page, at[c.header].page);
    }
    const QString name = QStringLiteral("header_kept_%1").arg(&c - cases);
    test::pdfPages(
        test::writePdf(dir, pdfRenderPages(std::make_shared<PdfVBox>(c.children, PdfVBox::Cross::stretch)), name),
        name);
  }
  // With room for the header and a few lines, a row taller than a page starts there.
  const QList<PdfPlacement> roomy =
      placed(std::make_shared<PdfVBox>(QList<PdfNode>{noPaint(kPdfContentHeight / 2), tallTable}));
  EXPECT_EQ(roomy[1].page, 0);
  EXPECT_EQ(roomy[2].page, 0);
}

}  // namespace
}  // namespace korvane
