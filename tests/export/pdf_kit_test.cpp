// The page-layout kit measured without a window: fonts and text, table and
// band geometry, the stack's gaps, and the page flow.

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "core/pdf/pdf_blocks.h"
#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_layout.h"
#include "core/pdf/pdf_text.h"
#include "export_test_support.h"

namespace korvane {
namespace {

class PdfKitTest : public ::testing::Test {
 protected:
  void SetUp() override { test::awaitFuture(PdfFonts::loadFonts()); }
};

TEST(PdfFontsTest, TextBeforeTheFontsAreLoadedFailsWithTheMessage) {
  const auto attempt = QtConcurrent::run([] {
    try {
      pdfText("نص", 12);
    } catch (const std::logic_error& error) {
      return QString::fromUtf8(error.what());
    }
    return QString();
  });
  EXPECT_EQ(test::awaitFuture(attempt), QString::fromUtf8(kPdfFontsNotLoadedMessage));
}

TEST(PdfFontsTest, TheFilesAreReadOncePerRunAndEachThreadMakesItsOwnFonts) {
  PdfFonts::resetCacheForTests();
  const int before = PdfFonts::readCountForTests();
  const PdfFontBytes first = test::awaitFuture(PdfFonts::rawBytes());
  const PdfFontBytes second = test::awaitFuture(PdfFonts::rawBytes());
  EXPECT_EQ(PdfFonts::readCountForTests(), before + 1);
  EXPECT_EQ(first.keys(), (QStringList{"bold", "icons", "medium", "regular"}));
  EXPECT_EQ(first, second);
  const auto worker = QtConcurrent::run([first] {
    const bool before = PdfFonts::isLoaded();
    PdfFonts::loadFromBytes(first);
    const bool after = PdfFonts::isLoaded();
    PdfFonts::unload();
    return before == false && after == true && !PdfFonts::isLoaded();
  });
  EXPECT_TRUE(test::awaitFuture(worker));
  PdfFontBytes missing = first;
  missing.remove("icons");
  const auto refused = QtConcurrent::run([missing] {
    try {
      PdfFonts::loadFromBytes(missing);
    } catch (const std::runtime_error&) {
      return !PdfFonts::isLoaded();
    }
    return false;
  });
  EXPECT_TRUE(test::awaitFuture(refused));
}

TEST_F(PdfKitTest, WeightsPickTheirFontFiles) {
  struct Case {
    PdfWeight weight;
    QString style;
  } cases[] = {{PdfWeight::normal, "Regular"}, {PdfWeight::medium, "Medium"}, {PdfWeight::bold, "Bold"}};
  for (const Case& c : cases) {
    const QFont font = PdfFonts::font(c.weight, 10);
    EXPECT_EQ(QFontInfo(font).family(), "Tajawal");
    EXPECT_EQ(QFontInfo(font).styleName(), c.style);
    // Fallback fonts stay allowed, so signs Tajawal lacks are still drawn.
    EXPECT_FALSE(font.styleStrategy() & QFont::NoFontMerging);
  }
  EXPECT_EQ(QFontInfo(PdfFonts::icons(10)).family(), "Material Icons");
}

TEST_F(PdfKitTest, TextFillsTheWidthOrKeepsItsNaturalWidth) {
  const auto filling = pdfText("كشف حساب", 14);
  const auto natural = pdfText("كشف حساب", 14, {.expand = false});
  EXPECT_EQ(filling->widthFor(300), 300);
  EXPECT_GT(natural->widthFor(300), 20);
  EXPECT_LT(natural->widthFor(300), 120);
  EXPECT_EQ(natural->widthFor(10), 10);
  // Size is in design px: 14 px is 14 × pdfScale points.
  EXPECT_DOUBLE_EQ(filling->style().font.pointSizeF(), 14 * pdfScale);
  EXPECT_FALSE(filling->style().ltr);
  EXPECT_TRUE(pdfCell("$5", {.ltr = true})->style().ltr);
  // Narrower than the text: it wraps onto more lines.
  EXPECT_GT(natural->heightFor(natural->naturalWidth() / 2), natural->heightFor(natural->naturalWidth()));
  // A line break in the text starts a second line.
  EXPECT_NEAR(pdfText("سطر\nثان", 14)->heightFor(300), 2 * pdfText("سطر", 14)->heightFor(300), 0.01);
}

TEST_F(PdfKitTest, ColumnWidthsShareWhatFixedColumnsLeave) {
  const QList<qreal> widths = pdfColumnWidths({{"#", 40}, {"a"}, {"b"}, {"c"}});
  ASSERT_EQ(widths.size(), 4);
  EXPECT_EQ(widths[0], 40);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(widths[i], 760.0 / 3, 1e-9);
  EXPECT_NEAR(widths[0] + widths[1], 293.333333, 1e-5);
  EXPECT_EQ(pdfColumnWidths({{"a", 100}, {"b", 700}}), (QList<qreal>{100, 700}));
}

TEST_F(PdfKitTest, TableRowsBandsAndTheirWidths) {
  const QList<PdfColumn> columns = {{"#", 40}, {"البيان"}, {"المبلغ", 160}};
  const qreal width = kPdfContentWidth;
  // No rows: header and one full-width band with the empty text.
  const auto empty = pdfTable(columns, "لا توجد بيانات", {});
  const QList<qreal> header = empty->cellWidths(0, width);
  const QList<qreal> expected = {pdfPx(40), width - pdfPx(200), pdfPx(160)};
  ASSERT_EQ(header.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(header[i], expected[i], 1e-9);
  EXPECT_EQ(empty->cellWidths(1, width), (QList<qreal>{width}));
  // No rows and a footer: the empty band, then the footer band.
  const QList<PdfBandCell> footer = {{pdfCell("المجموع"), 640}, {pdfCell("$5", {.ltr = true}), 999}};
  const auto emptyWithFooter = pdfTable(columns, "لا توجد بيانات", {}, footer);
  EXPECT_EQ(emptyWithFooter->cellWidths(1, width), (QList<qreal>{width}));
  // The first footer cell keeps its width; the last takes the rest, its own width ignored.
  const QList<qreal> footerWidths = emptyWithFooter->cellWidths(2, width);
  ASSERT_EQ(footerWidths.size(), 2);
  EXPECT_DOUBLE_EQ(footerWidths[0], pdfPx(640));
  EXPECT_DOUBLE_EQ(footerWidths[1], width - pdfPx(640));
  // Rows of cells: heights cover the text plus the padding.
  const auto table = pdfTable(columns, "x", {{pdfCell("1"), pdfCell("سطر"), pdfCell("$1")}});
  EXPECT_GT(table->rowHeight(1, width), pdfPx(20));
  EXPECT_NEAR(table->heightFor(width), table->rowHeight(0, width) + table->rowHeight(1, width), 1e-9);
}

TEST_F(PdfKitTest, StackGapsAreTheLargerWishOfNeighbours) {
  const auto a = std::make_shared<PdfSpacer>(-1, 10);
  const auto b = std::make_shared<PdfSpacer>(-1, 20);
  const auto stack = pdfStack({{a, 0, 25}, {b, 20, 0}});
  // 35 above the first, max(25, 20) between: 10 + 20 + gaps.
  EXPECT_NEAR(stack->heightFor(500), pdfPx(35) + 10 + pdfPx(25) + 20, 1e-9);
  const auto noGaps = pdfStack({{a, 0, 0}});
  EXPECT_NEAR(noGaps->heightFor(500), pdfPx(35) + 10, 1e-9);
  const auto tight = pdfStack({{a, 0, -1}, {b, -1, 0}});
  EXPECT_NEAR(tight->heightFor(500), pdfPx(35) + 30, 1e-9);
}

TEST_F(PdfKitTest, RowsLayOutFromTheRight) {
  const auto first = std::make_shared<PdfSpacer>(100, 10);
  const auto second = std::make_shared<PdfSpacer>(50, 30);
  const PdfRow start({PdfRowChild::natural(first), PdfRowChild::natural(second)});
  EXPECT_EQ(start.childRects(400), (QList<QRectF>{QRectF(300, 10, 100, 10), QRectF(250, 0, 50, 30)}));
  const PdfRow apart({PdfRowChild::natural(first), PdfRowChild::natural(second)}, PdfRow::Main::spaceBetween);
  EXPECT_EQ(apart.childRects(400), (QList<QRectF>{QRectF(300, 10, 100, 10), QRectF(0, 0, 50, 30)}));
  const PdfRow shares({PdfRowChild::flex(first, 1), PdfRowChild::fixed(second, 100), PdfRowChild::flex(first, 3)});
  const QList<QRectF> rects = shares.childRects(500);
  EXPECT_DOUBLE_EQ(rects[0].width(), 100);
  EXPECT_DOUBLE_EQ(rects[2].width(), 300);
  EXPECT_DOUBLE_EQ(rects[2].left(), 0);
}

TEST(PdfFlowTest, SlicesGoToTheNextPageWhenTheyDoNotFit) {
  const auto slice = [](qreal h, bool spacer = false) { return PdfSlice{h, {}, spacer}; };
  const QList<PdfPlacement> placed =
      pdfPaginate({slice(60), slice(30), slice(20, true), slice(30), slice(10, true), slice(100), slice(10)}, 100);
  const QList<std::pair<int, qreal>> expected = {{0, 0}, {0, 60}, {1, 0} /* dropped */, {1, 0}, {1, 30},
                                                 {2, 0}, {3, 0}};
  ASSERT_EQ(placed.size(), expected.size());
  EXPECT_EQ(placed[2].page, -1);  // a gap that falls on a page break is dropped
  for (int i = 0; i < placed.size(); ++i) {
    if (i == 2) continue;
    EXPECT_EQ(placed[i].page, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(placed[i].top, expected[i].second) << i;
  }
}

TEST_F(PdfKitTest, ATableBreaksBetweenRowsOnly) {
  QList<PdfTableRow> rows;
  for (int i = 0; i < 5; ++i) rows.append({pdfCell(QString::number(i))});
  QList<PdfSlice> slices;
  pdfTable({{"#"}}, "x", rows, QList<PdfBandCell>{{pdfCell("∑")}})->appendSlices(500, slices);
  EXPECT_EQ(slices.size(), 7);  // header, five rows, footer
  // A row that opens a page draws the table's top line again; bands have their own.
  EXPECT_FALSE(slices[0].opensPage);
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(slices[i].opensPage) << i;
  EXPECT_FALSE(slices[6].opensPage);
  QList<PdfSlice> summary;
  pdfSummary({{"a", "1", "2"}}, "SYP", "USD")->appendSlices(500, summary);
  EXPECT_EQ(summary.size(), 1);  // a summary stays whole
}

}  // namespace
}  // namespace korvane
