/*
 * Unpacks a report frame into the separate arguments of PdfExportService, for a full export or for
 * the document bytes alone.
 */
#include "core/export/pdf_report.h"

namespace korvane {

QFuture<std::optional<bool>> exportReport(const ReportContext& context, const PdfReportFrame& frame,
                                          PdfContentBuilder buildContent) {
  // Name goes before label; both are strings, so the compiler would not notice a swap.
  return PdfExportService::exportPdf(std::move(buildContent), context.screen, context.channels, frame.fileName,
                                     frame.meta, frame.signerName, frame.signerLabel, frame.title);
}

QFuture<QByteArray> buildReportBytes(const PdfReportFrame& frame, const PdfContentBuilder& buildContent) {
  return PdfExportService::buildBytesOffThread(buildContent, frame.meta, frame.signerName, frame.signerLabel,
                                               frame.title);
}

}  // namespace korvane
