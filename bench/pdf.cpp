// A 1,000-row table report written as PDF bytes through the layout kit,
// beside the same rows drawn directly with QPainter on QPdfWriter in the
// same run (the reference), and the whole document with its page frame.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/export/pdf_export_service.h"
#include "core/pdf/pdf_blocks.h"
#include "core/pdf/pdf_fonts.h"
#include "core/theme/app_fonts.h"
#include "core/utils/number_format.h"

namespace korvane {
namespace {

// Row count shared by the layout-kit and QPainter benchmarks. Both walk rows() in full, so
// changing it scales them alike and their byte counters stay comparable.
constexpr int kRows = 1000;

struct Row {
  QString number;
  QString date;
  QString note;
  QString amount;
  bool usd;
};

// Built on the first call and kept in a function-local static, so all benchmarks read the same
// list.
const QList<Row>& rows() {
  static const QList<Row> data = [] {
    QList<Row> out;
    for (int i = 0; i < kRows; ++i) {
      const bool usd = i % 2 == 0;
      // Values follow from i alone. For i = 12 the date is month 1 + 0 and day 1 + 12,
      // "2026-01-13"; days stop at 28, so each one exists in every month. Even rows are in
      // dollars, and i = 1 gives 1250.5 * 2 = 2501 in the other currency.
      out.append({QString::number(i + 1),
                  QStringLiteral("2026-%1-%2")
                      .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                      .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                  i % 3 == 0 ? QStringLiteral("دفعة على الحساب رقم %1").arg(i + 1) : QStringLiteral("أجور عمال الورشة"),
                  formatMoney(usd ? AppCurrency::usd : AppCurrency::syp, 1250.5 * (i + 1)), usd});
    }
    return out;
  }();
  return data;
}

// Both table versions take their widths from here. The third column has no fixed width; the
// hand-drawn version gets a number for it from pdfColumnWidths().
const QList<PdfColumn> kColumns = {{"#", 40}, {"التاريخ", 110}, {"البيان", std::nullopt}, {"المبلغ", 160}};

// Makes a fresh node tree on each call, so building the cells counts towards the time of the
// benchmarks that use it.
PdfNode kitBody() {
  QList<PdfTableRow> body;
  body.reserve(kRows);
  for (const Row& r : rows()) {
    body.append(
        {pdfCell(r.number, {.ltr = true}), pdfCell(r.date, {.ltr = true}), pdfCell(r.note),
         pdfCell(r.amount,
                 {.color = r.usd ? PdfColors::usdGreen : PdfColors::sypBlue, .ltr = true, .weight = PdfWeight::bold})});
  }
  return pdfStack({{pdfSectionTitle("سجل الدفعات"), 0, 15}, {pdfTable(kColumns, "لا توجد دفعات", body), 0, 0}});
}

void BM_Kit_TableReport(benchmark::State& state) {
  for (auto _ : state) {
    const QByteArray bytes = pdfRenderPages(kitBody());
    benchmark::DoNotOptimize(bytes.data());
    state.counters["bytes"] = bytes.size();
  }
}
BENCHMARK(BM_Kit_TableReport)->Unit(benchmark::kMillisecond);

// The same table by hand: fixed row height, fills, lines and centred text.
void BM_Direct_TableReport(benchmark::State& state) {
  // Worked out once before the timed loop and still in unscaled px, hence the pdfPx() where a cell
  // is drawn.
  const QList<qreal> widthsPx = pdfColumnWidths(kColumns);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      // The inner scope matters: painter is destroyed before writer, and both are gone before the
      // buffer is read below, when the PDF is complete.
      QPdfWriter writer(&buffer);
      // At 72 dots per inch one painter unit is one PDF point.
      writer.setResolution(72);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
      QPainter painter(&writer);
      // The page layout has no margins of its own, so this shift supplies them. It stays in force
      // after newPage(), which is why a new page can simply start at y = 0.
      painter.translate(kPdfMargin, kPdfMargin);
      const QFont title = PdfFonts::font(PdfWeight::bold, pdfPx(16));
      const QFont header = PdfFonts::font(PdfWeight::bold, pdfPx(14));
      const QFont regular = PdfFonts::font(PdfWeight::normal, pdfPx(14));
      const QFont bold = PdfFonts::font(PdfWeight::bold, pdfPx(14));
      // In px terms 14 * 1.3 + 20 = 38.2, the same for every row, with no measuring of text.
      const qreal rowHeight = pdfPx(14) * 1.3 + pdfPx(20);
      const QColor line = pdfColor(PdfColors::line);
      qreal y = pdfPx(35);
      painter.setFont(title);
      painter.setPen(pdfColor(PdfColors::ink));
      painter.drawText(QRectF(0, y, kPdfContentWidth, pdfPx(24)), Qt::AlignRight | Qt::AlignVCenter, "سجل الدفعات");
      y += pdfPx(24) + pdfPx(15);
      // cells, colors and fonts are indexed together, so the lists need equal lengths, at most the
      // number of columns. y is captured by reference and moves down one row per call.
      const auto drawRow = [&](const QStringList& cells, const QList<QColor>& colors, const QList<QFont>& fonts,
                               std::optional<QColor> fill) {
        // A row that would cross the bottom edge moves whole to the next page; one ending exactly
        // on the edge stays.
        if (y + rowHeight > kPdfContentHeight) {
          writer.newPage();
          y = 0;
        }
        // Painted first, since later drawing covers it.
        if (fill) painter.fillRect(QRectF(0, y, kPdfContentWidth, rowHeight), *fill);
        // Cells run from right to left: the first one touches the right edge and each next one
        // starts where the last ended.
        qreal right = kPdfContentWidth;
        for (int c = 0; c < cells.size(); ++c) {
          const qreal w = pdfPx(widthsPx[c]);
          painter.setPen(colors[c]);
          painter.setFont(fonts[c]);
          painter.drawText(QRectF(right - w, y, w, rowHeight), Qt::AlignCenter, cells[c]);
          // Filled strips one px wide serve as rules, leaving the pen to the text colour. Each
          // cell draws its right edge; the row adds the left edge and the bottom.
          painter.fillRect(QRectF(right - pdfScale, y, pdfScale, rowHeight), line);
          right -= w;
        }
        painter.fillRect(QRectF(0, y, pdfScale, rowHeight), line);
        painter.fillRect(QRectF(0, y + rowHeight - pdfScale, kPdfContentWidth, pdfScale), line);
        y += rowHeight;
      };
      const QColor white = pdfColor(PdfColors::white);
      drawRow({"#", "التاريخ", "البيان", "المبلغ"}, {white, white, white, white}, {header, header, header, header},
              pdfColor(PdfColors::olive));
      const QColor ink = pdfColor(PdfColors::ink);
      for (int i = 0; i < rows().size(); ++i) {
        const Row& r = rows()[i];
        const QColor money = pdfColor(r.usd ? PdfColors::usdGreen : PdfColors::sypBlue);
        // Odd indexes get the zebra fill, so the first data row under the header is plain.
        drawRow({r.number, r.date, r.note, r.amount}, {ink, ink, ink, money}, {regular, regular, regular, bold},
                i % 2 ? std::optional<QColor>(pdfColor(PdfColors::zebra)) : std::nullopt);
      }
    }
    benchmark::DoNotOptimize(buffer.data().data());
    state.counters["bytes"] = buffer.data().size();
  }
}
BENCHMARK(BM_Direct_TableReport)->Unit(benchmark::kMillisecond);

// The whole document as an export builds it: frame, table, signatures.
void BM_Kit_WholeDocument(benchmark::State& state) {
  for (auto _ : state) {
    // Passes the function itself, not a finished tree, so building the body is left to
    // _buildDocument().
    const QByteArray bytes = PdfExportService::_buildDocument(kitBody, {"برج الياسمين", "المهني / الورشة", "ورشة"},
                                                              "م. أحمد", "المهني / الورشة", "كشف حساب");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_Kit_WholeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin when constructed. A value set
  // by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  korvane::registerApplicationFonts();
  // Waits for the fonts so that their loading does not run into the first measured iteration.
  korvane::PdfFonts::loadFonts().waitForFinished();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
