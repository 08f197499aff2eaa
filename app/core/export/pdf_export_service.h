#pragma once

// The one road by which every PDF report is made and saved, and the page
// frame all reports share: header with the product name and logo, title row
// with the print-date box, meta box, the report's body, signature block.
//
// The body comes from a content builder that captures only copies of the
// records it prints: it runs on a short-lived worker while the document is
// built (after that thread's fonts are loaded), so it must not touch screens.

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/pdf/pdf_layout.h"

namespace korvane {

namespace host {
class MethodChannelRegistry;
}

struct PdfMeta {
  QString projectName{};
  std::optional<QString> label{};  // caption of a second value
  std::optional<QString> value{};  // shown only with a label
  std::optional<QString> specialty{};
  bool operator==(const PdfMeta&) const = default;
};

using PdfContentBuilder = std::function<PdfNode()>;

// The consulting architect's name printed in the second signature slot, set
// when the application is built.
QString consultantSignatoryName();

class PdfExportService {
 public:
  PdfExportService() = delete;

  // Shows "جارٍ تحضير الملف...", builds the document off the UI thread,
  // asks where to save and writes it, then reports in a toast. true:
  // written; false: the build or the write failed; none: the user cancelled
  // or the screen is no longer shown. (`export` itself is a C++ keyword.)
  static QFuture<std::optional<bool>> exportPdf(PdfContentBuilder buildContent, QWidget* context,
                                                const host::MethodChannelRegistry* channels, const QString& fileName,
                                                const PdfMeta& meta, const QString& signerName,
                                                const QString& signerLabel, const QString& title);

  // The document bytes, built on a worker with copies of the font bytes;
  // built on the UI thread instead only when the worker could not run. A
  // failure of the build itself would repeat, so it is not tried again.
  static QFuture<QByteArray> buildBytesOffThread(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                                 const QString& signerName, const QString& signerLabel,
                                                 const QString& title);

  // Loads this thread's fonts, then builds the document.
  static QFuture<QByteArray> buildBytes(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                        const QString& signerName, const QString& signerLabel, const QString& title);

  // Builds and serialises the document; this thread's fonts must be loaded.
  static QByteArray _buildDocument(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                   const QString& signerName, const QString& signerLabel, const QString& title);

  // The whole page body (frame around the content), for the document.
  static PdfNode _body(const PdfContentBuilder& buildContent, const PdfMeta& meta, const QString& signerName,
                       const QString& signerLabel, const QString& title);

  // Save dialog ("PDF", "pdf") and write. none: cancelled.
  static QFuture<std::optional<bool>> _save(const host::MethodChannelRegistry* channels, const QByteArray& bytes,
                                            const QString& fileName);

  // Every blank turned into "_" (for the variable part of file names).
  static QString fileSafe(const QString& text);
  // A date as a file name carries it: year.month.day (2026.12.18). After an
  // Arabic prefix, a date joined by "-" is shown as 18-12-2026 in the save
  // dialog and the file lists; joined by "." it reads the same in both
  // directions, and the name holds no invisible marks.
  static QString fileDate(const QDateTime& date);

  // The frame parts.
  static PdfNode _header();
  static PdfNode _logo();
  static PdfNode _titleRow(const QString& title);
  static PdfNode _titleBlock(const QString& title);
  static PdfNode _dateBox();
  static PdfNode _dateBoxRow(char16_t icon, const QString& text);
  static PdfNode _metaBox(const PdfMeta& meta);
  static PdfNode _signatures(const QString& signerLabel, const QString& signerName);
  static PdfNode _signature(const QString& caption, const QString& name, const QString& lineCaption);

  // Only for tests: makes the build worker unable to start, as when no
  // thread can be had, so that the UI-thread build is taken.
  static void setWorkerUnavailableForTests(bool unavailable);
};

}  // namespace korvane
