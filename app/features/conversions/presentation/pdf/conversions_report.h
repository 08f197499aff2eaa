#pragma once

// The conversions log of a project as a PDF: every conversion, newest first,
// with its signed effect on both currencies, and what they come to in all.

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

#include "core/export/pdf_report.h"
#include "core/pdf/pdf_blocks.h"
#include "features/conversions/domain/conversion.h"

namespace korvane {

// "سجل_التسويات_" + the project's name; signed by the client ("—" when none).
PdfReportFrame conversionsReportFrame(const std::optional<QString>& clientName, const QString& projectName);

// "#", "التاريخ", "العملية", "سعر الصرف", "التأثير على السوري", "التأثير على الدولار".
QList<PdfColumn> conversionsReportColumns();

// "خلاصة التسويات": the signed sums per currency, green above 0, red otherwise.
PdfSummaryRow conversionsSummaryLine(const QList<Conversion>& conversions);

PdfNode conversionsReportContent(const QList<Conversion>& conversions);

QFuture<std::optional<bool>> exportConversionsPdf(const ReportContext& context, const QList<Conversion>& conversions,
                                                  const std::optional<QString>& clientName, const QString& projectName);

}  // namespace korvane
