#pragma once

// What a report function hands the PDF export: the screen that asked (for
// the toasts and the save dialog) and the frame of the report, apart from
// its body, so that a test can read both without opening a dialog.

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/export/pdf_export_service.h"

namespace korvane {

struct ReportContext {
  QPointer<QWidget> screen{};
  const host::MethodChannelRegistry* channels = nullptr;
};

struct PdfReportFrame {
  QString fileName{};
  PdfMeta meta{};
  QString signerName{};
  QString signerLabel{};
  QString title{};
  bool operator==(const PdfReportFrame&) const = default;
};

// PdfExportService::exportPdf with the frame's values.
QFuture<std::optional<bool>> exportReport(const ReportContext& context, const PdfReportFrame& frame,
                                          PdfContentBuilder buildContent);

// The frame's document bytes, without a dialog (for previews and tests).
QFuture<QByteArray> buildReportBytes(const PdfReportFrame& frame, const PdfContentBuilder& buildContent);

}  // namespace korvane
