#include "core/export/pdf_export_service.h"

#include <QDebug>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <typeinfo>

#include <qcoro/qcorofuture.h>

#include "core/export/csv_export_service.h"
#include "core/export/export_flow.h"
#include "core/export/save_dialog.h"
#include "core/pdf/pdf_fonts.h"
#include "core/services/toast_service.h"

#ifndef KORVANE_CONSULTANT_SIGNATORY
#define KORVANE_CONSULTANT_SIGNATORY ""
#endif

namespace korvane {

namespace {

const QString kPreparing = QStringLiteral("جارٍ تحضير الملف...");
const QString kWritten = QStringLiteral("تم تحميل الملف بنجاح");
const QString kFailed = QStringLiteral("حدث خطأ أثناء التصدير");

const SaveFileType kPdfType{QStringLiteral("PDF"), {QStringLiteral("pdf")}};
const QString kPdfExtension = QStringLiteral(".pdf");

std::atomic<bool> g_workerUnavailable{false};

// What a build worker hands back; nothing is thrown across threads.
struct WorkerOutcome {
  QByteArray bytes;
  std::exception_ptr error;
};

// This worker's fonts die with the build, not with the pooled thread.
struct ThreadFontsGuard {
  ~ThreadFontsGuard() { PdfFonts::unload(); }
};

void logFailure(std::exception_ptr error) {
  QString text = QStringLiteral("unknown failure");
  QString kind = QStringLiteral("unknown");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
    kind = QString::fromUtf8(typeid(e).name());
  } catch (...) {
  }
  qDebug().noquote() << QStringLiteral("خطأ في تصدير الـ PDF: ") + text;
  // C++ keeps no stack of a thrown exception; its type says where it came from.
  qDebug().noquote() << QStringLiteral("  at ") + kind;
}

QCoro::Task<std::optional<bool>> runPdfExport(PdfContentBuilder buildContent, QPointer<QWidget> context,
                                              const host::MethodChannelRegistry* channels, QString fileName,
                                              PdfMeta meta, QString signerName, QString signerLabel, QString title) {
  ToastService::success(context, kPreparing);
  std::exception_ptr failure;
  try {
    const QByteArray bytes =
        co_await PdfExportService::buildBytesOffThread(buildContent, meta, signerName, signerLabel, title);
    const std::optional<bool> saved = co_await PdfExportService::_save(channels, bytes, fileName);
    if (!isStillShown(context) || !saved) co_return std::nullopt;
    if (*saved)
      ToastService::success(context, kWritten);
    else
      ToastService::error(context, kFailed);
    co_return saved;
  } catch (...) {
    failure = std::current_exception();
  }
  logFailure(failure);
  if (isStillShown(context)) ToastService::error(context, kFailed);
  co_return false;
}

}  // namespace

QString consultantSignatoryName() { return QStringLiteral(KORVANE_CONSULTANT_SIGNATORY); }

QFuture<std::optional<bool>> PdfExportService::exportPdf(PdfContentBuilder buildContent, QWidget* context,
                                                         const host::MethodChannelRegistry* channels,
                                                         const QString& fileName, const PdfMeta& meta,
                                                         const QString& signerName, const QString& signerLabel,
                                                         const QString& title) {
  return startFlow(runPdfExport(std::move(buildContent), QPointer<QWidget>(context), channels, fileName, meta,
                                signerName, signerLabel, title));
}

QCoro::Task<QByteArray> PdfExportService::buildBytesOffThread(PdfContentBuilder buildContent, PdfMeta meta,
                                                              QString signerName, QString signerLabel, QString title) {
  // Read on the UI thread, once per run; a missing font would fail the same
  // way on any thread, so it reaches the caller.
  const PdfFontBytes fonts = co_await PdfFonts::rawBytes();
  if (!g_workerUnavailable) {
    QFuture<WorkerOutcome> worker = QtConcurrent::run([fonts, buildContent, meta, signerName, signerLabel, title] {
      WorkerOutcome outcome;
      const ThreadFontsGuard guard;
      try {
        PdfFonts::loadFromBytes(fonts);
        outcome.bytes = _buildDocument(buildContent, meta, signerName, signerLabel, title);
      } catch (...) {
        outcome.error = std::current_exception();
      }
      return outcome;
    });
    co_await QFuture<void>(worker);
    if (!worker.isCanceled() && worker.resultCount() > 0) {
      const WorkerOutcome outcome = worker.result();
      // The build ran and failed: it would fail again on the UI thread.
      if (outcome.error) std::rethrow_exception(outcome.error);
      co_return outcome.bytes;
    }
  }
  // The worker could not run at all: build here instead.
  co_return co_await buildBytes(std::move(buildContent), std::move(meta), std::move(signerName), std::move(signerLabel),
                                std::move(title));
}

QCoro::Task<QByteArray> PdfExportService::buildBytes(PdfContentBuilder buildContent, PdfMeta meta, QString signerName,
                                                     QString signerLabel, QString title) {
  co_await PdfFonts::loadFonts();
  co_return _buildDocument(buildContent, meta, signerName, signerLabel, title);
}

QByteArray PdfExportService::_buildDocument(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                            const QString& signerName, const QString& signerLabel,
                                            const QString& title) {
  return pdfRenderPages(_body(buildContent, meta, signerName, signerLabel, title), title);
}

QCoro::Task<std::optional<bool>> PdfExportService::_save(const host::MethodChannelRegistry* channels, QByteArray bytes,
                                                         QString fileName) {
  const std::optional<QString> path =
      co_await askSavePath(channels, kPdfType, CsvExportService::_sanitize(fileName) + kPdfExtension);
  if (!path) co_return std::nullopt;
  writeWholeFile(*path, bytes);
  co_return true;
}

QString PdfExportService::fileSafe(const QString& text) {
  QString result = text;
  return result.replace(QLatin1Char(' '), QLatin1Char('_'));
}

void PdfExportService::setWorkerUnavailableForTests(bool unavailable) { g_workerUnavailable = unavailable; }

}  // namespace korvane
