/*
 * Turns a computed statement into the frame and body of a PDF and hands both to exportReport. The
 * body is an expense table with a footer of totals, followed by a summary of the cash flow. Its
 * figures are taken from the computation as given, except the balance, which is added up again
 * here. Colours are picked per currency, so the conversions line can be green in dollars and red
 * in pounds.
 */
#include "features/statements/presentation/pdf/statement_report.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/amount_sign.h"
#include "core/utils/bidi_text.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {

// One cash-flow line with the same text before both amounts and a colour
// picked per currency.
template <typename ColourOf>
PdfSummaryRow cashFlowLine(const QString& label, const QString& sign, const DualAmount& amount, ColourOf colourOf) {
  // The prefix is plain text and the amounts are not negated: a fee of 60 arrives positive and is
  // shown after "- ".
  return {.label = label,
          .usd = sign + formatNumber(amount.usd),
          .syp = sign + formatNumber(amount.syp),
          .usdColor = colourOf(amount.usd),
          .sypColor = colourOf(amount.syp),
          .labelWeight = PdfWeight::medium};
}

// A negative value gets no prefix: its minus is left to formatNumber.
QString signedText(double value) {
  return displayedSign(value) == AmountSign::positive ? u'+' + formatNumber(value) : formatNumber(value);
}

}  // namespace

PdfReportFrame statementReportFrame(const std::optional<QString>& clientName, const QString& projectName,
                                    const Statement& statement) {
  return {.fileName = QStringLiteral("كشف_حساب_ممول_") + PdfExportService::fileDate(statement.date),
          .meta = {.projectName = projectName},
          .signerName = textOrDash(clientName),
          .signerLabel = QStringLiteral("صاحب المشروع "),
          .title = QStringLiteral("كشف حساب مشروع ")};
}

// With 1000 received, 600 of expenses, a fee of 60 and conversions of -100, the last line is 1000
// - 600 - 60 - 100 = 240.
QList<PdfSummaryRow> statementCashFlowLines(const StatementComputation& c) {
  const auto green = [](double) { return ReportColors::positive; };
  const auto red = [](double) { return ReportColors::negative; };
  const auto bySign = [](double value) {
    switch (displayedSign(value)) {
      case AmountSign::positive:
        return ReportColors::positive;
      case AmountSign::negative:
        return ReportColors::negative;
      // Zero leaves the switch and takes the neutral ink colour.
      case AmountSign::zero:
        break;
    }
    return ReportColors::ink;
  };
  // Unlike bySign, this gives zero the positive colour.
  const auto greenUnlessNegative = [](double value) {
    return displayedSign(value) == AmountSign::negative ? ReportColors::negative : ReportColors::positive;
  };

  // The line is made without a prefix for its label and colours, then both texts are replaced:
  // buying dollars gives a positive dollar and a negative pound figure, so one shared prefix would
  // not fit.
  PdfSummaryRow conversions = cashFlowLine(QStringLiteral("تأثير التسويات والتحويلات"), {}, c.conversionsNet, bySign);
  conversions.usd = signedText(c.conversionsNet.usd);
  conversions.syp = signedText(c.conversionsNet.syp);

  // The balance as these lines add up, not the computation's own figure, so
  // that the report always agrees with itself.
  PdfSummaryRow balance = cashFlowLine(QStringLiteral("الرصيد الفعلي بالمشروع"), {},
                                       c.received - c.expenses - c.fee + c.conversionsNet, greenUnlessNegative);
  balance.highlight = true;
  balance.labelSize = 17;
  balance.amountSize = 18;
  balance.labelWeight = PdfWeight::bold;

  return {
      cashFlowLine(QStringLiteral("إجمالي المقبوض من الممول -إيداع-"), QStringLiteral("+ "), c.received, green),
      cashFlowLine(QStringLiteral("مجموع المصاريف -ورشات وتوريدات-"), QStringLiteral("- "), c.expenses, red),
      cashFlowLine(QStringLiteral("أجور التنفيذ (") + ltrIsolate(formatNumber(c.feePercent) + QStringLiteral("%")) +
                       QStringLiteral(") -سحب-"),
                   QStringLiteral("- "), c.fee, red),
      conversions,
      balance,
  };
}

PdfNode statementReportContent(const StatementComputation& c) {
  const QList<PdfColumn> columns{{QStringLiteral("#"), 40},
                                 {QStringLiteral("البيان ")},
                                 {QStringLiteral("المدفوع دولار ($)")},
                                 {QStringLiteral("المدفوع سوري ")}};
  QList<PdfTableRow> rows;
  for (size_t i = 0; i < c.expenseRows.size(); ++i) {
    const StatementExpenseRow& row = c.expenseRows.at(i);
    rows.append({pdfCell(QString::number(i + 1), {.ltr = true}), pdfCell(row.label),
                 pdfCell(formatNumber(row.amount.usd), {.ltr = true}),
                 pdfCell(formatNumber(row.amount.syp), {.ltr = true})});
  }
  // Needed here because the footer's label spans the number and text columns: its width is the sum
  // of the first two, and the totals then start under the amount columns.
  const QList<qreal> widths = pdfColumnWidths(columns);
  const QList<PdfBandCell> footer{
      {pdfCell(QStringLiteral("مجموع المصاريف"),
               {.align = PdfAlign::right, .color = ReportColors::ink, .weight = PdfWeight::bold}),
       widths.at(0) + widths.at(1)},
      {pdfNumberCell(formatNumber(c.expenses.usd), ReportColors::ink)},
      {pdfNumberCell(formatNumber(c.expenses.syp), ReportColors::ink)}};
  return pdfStack({
      {pdfSectionTitle(QStringLiteral("1. مصاريف المشروع -الورشات والتوريدات -")), 21.3, 8},
      {pdfTable(columns, QStringLiteral("لا يوجد مصاريف مسجلة"), rows, footer), 0, 25},
      {pdfSectionTitle(QStringLiteral("خلاصة حركة الصندوق -الرصيد الفعلي-")), 30, 8},
      {pdfAmountSummary(statementCashFlowLines(c)), 20, 0},
  });
}

QFuture<std::optional<bool>> exportStatementPdf(const StatementComputation& computation, const ReportContext& context,
                                                const std::optional<QString>& clientName, const QString& projectName,
                                                const Statement& statement) {
  // The lambda holds its own copy of the computation, so the body can be built after the caller's
  // reference is gone.
  return exportReport(context, statementReportFrame(clientName, projectName, statement),
                      [computation] { return statementReportContent(computation); });
}

}  // namespace korvane
