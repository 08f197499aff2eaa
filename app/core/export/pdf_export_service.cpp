/*
 * Builds a PDF report from a content builder and saves it where the user chooses, as a chain of
 * futures. exportPdf packs its inputs into a heap job and starts a coroutine that shows the
 * progress toast, waits for buildBytesOffThread, hands the bytes to _save and reports the outcome.
 * The build reads the font bytes first, then runs _buildDocument on a pooled thread, and falls
 * back to buildBytes when that worker gives no result. Exceptions from building and saving travel
 * through the futures and meet in one catch in runPdfExport.
 */
#include "core/export/pdf_export_service.h"

#include <QDebug>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>

#include <qcoro/qcorofuture.h>

#include "core/export/csv_export_service.h"
#include "core/export/export_flow.h"
#include "core/export/save_dialog.h"
#include "core/pdf/pdf_fonts.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"

#ifndef KORVANE_CONSULTANT_SIGNATORY
// Must be defined as a quoted string, because QStringLiteral accepts only a literal.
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
  // Meaningful only while error is null; the reader checks error first.
  QByteArray bytes;
  std::exception_ptr error;
};

// This worker's fonts die with the build, not with the pooled thread.
struct ThreadFontsGuard {
  // Runs on every way out of the worker, including a failed font load or build, because the guard
  // is created ahead of the try block.
  ~ThreadFontsGuard() { PdfFonts::unload(); }
};

// Throws the stored exception again to learn its type and text, so error must not be null.
// Something not derived from std::exception keeps both "unknown" defaults.
void logFailure(std::exception_ptr error) {
  QString text = QStringLiteral("unknown failure");
  QString kind = QStringLiteral("unknown");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
    int status = 0;
    // The demangled name is allocated with malloc, hence the free once QString has copied it. On
    // failure the raw type name is logged and free gets a null pointer, which is harmless.
    char* readable = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    kind = QString::fromUtf8(status == 0 && readable ? readable : typeid(e).name());
    std::free(readable);
  } catch (...) {
  }
  qDebug().noquote() << QStringLiteral("خطأ في تصدير الـ PDF: ") + text;
  // C++ keeps no stack of a thrown exception; its type says where it came from.
  qDebug().noquote() << QStringLiteral("  at ") + kind;
}

// The inputs of one document build, copied for the worker.
struct BuildJob {
  PdfContentBuilder buildContent;
  PdfMeta meta;
  QString signerName;
  QString signerLabel;
  QString title;

  QByteArray build() const {
    return PdfExportService::_buildDocument(buildContent, meta, signerName, signerLabel, title);
  }
};

struct ExportJob {
  BuildJob build;
  // Turns null when the widget is destroyed, so the screen can be checked after each wait. The
  // channels pointer below is not owned and must outlive the save.
  QPointer<QWidget> context;
  const host::MethodChannelRegistry* channels = nullptr;
  QString fileName;
};

// Takes ownership of raw, which therefore has to come from new and must not be used by the caller
// afterwards.
QCoro::Task<QByteArray> runBuildOffThread(BuildJob* raw) {
  const std::unique_ptr<const BuildJob> job(raw);
  // Read on the UI thread, once per run; a missing font would fail the same
  // way on any thread, so it reaches the caller.
  const QFuture<PdfFontBytes> reading = PdfFonts::rawBytes();
  const PdfFontBytes fonts = co_await reading;
  if (!g_workerUnavailable) {
    // The worker gets its own copies of the fonts and the job, so it does not depend on the
    // coroutine's locals.
    QFuture<WorkerOutcome> worker = QtConcurrent::run([fonts, copy = *job] {
      WorkerOutcome outcome;
      const ThreadFontsGuard guard;
      try {
        PdfFonts::loadFromBytes(fonts);
        outcome.bytes = copy.build();
      } catch (...) {
        outcome.error = std::current_exception();
      }
      return outcome;
    });
    // Waiting through a void future only waits for the end. A cancelled run may hold no result,
    // and result() must not be called then, so the count is checked before reading.
    const QFuture<void> running(worker);
    co_await running;
    if (!worker.isCanceled() && worker.resultCount() > 0) {
      const WorkerOutcome outcome = worker.result();
      // The build ran and failed: it would fail again on the UI thread.
      if (outcome.error) std::rethrow_exception(outcome.error);
      co_return outcome.bytes;
    }
  }
  // The worker could not run at all: build here instead.
  const QFuture<QByteArray> building =
      PdfExportService::buildBytes(job->buildContent, job->meta, job->signerName, job->signerLabel, job->title);
  co_return co_await building;
}

QCoro::Task<std::optional<bool>> runPdfExport(ExportJob* raw) {
  const std::unique_ptr<const ExportJob> job(raw);
  // Nothing is saved yet: a neutral toast, not a green one.
  ToastService::progress(job->context, kPreparing);
  // Kept outside the try so that logging and the toast happen after the handler has ended.
  std::exception_ptr failure;
  try {
    const BuildJob& b = job->build;
    const QFuture<QByteArray> building =
        PdfExportService::buildBytesOffThread(b.buildContent, b.meta, b.signerName, b.signerLabel, b.title);
    const QByteArray bytes = co_await building;
    const QFuture<std::optional<bool>> saving = PdfExportService::_save(job->channels, bytes, job->fileName);
    const std::optional<bool> saved = co_await saving;
    // A screen that closed during the save gives none even if the file was written, so none does
    // not prove that no file exists.
    if (!isStillShown(job->context) || !saved) co_return std::nullopt;
    if (*saved)
      ToastService::success(job->context, kWritten);
    else
      ToastService::error(job->context, kFailed);
    co_return saved;
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure is logged even when the screen is gone; only the toast depends on it being shown.
  logFailure(failure);
  if (isStillShown(job->context)) ToastService::error(job->context, kFailed);
  co_return false;
}

}  // namespace

QString consultantSignatoryName() { return QStringLiteral(KORVANE_CONSULTANT_SIGNATORY); }

QFuture<std::optional<bool>> PdfExportService::exportPdf(PdfContentBuilder buildContent, QWidget* context,
                                                         const host::MethodChannelRegistry* channels,
                                                         const QString& fileName, const PdfMeta& meta,
                                                         const QString& signerName, const QString& signerLabel,
                                                         const QString& title) {
  // The coroutine runs at once up to its first wait, so the progress toast is requested before
  // this returns.
  return startFlow(runPdfExport(new ExportJob{{std::move(buildContent), meta, signerName, signerLabel, title},
                                              QPointer<QWidget>(context),
                                              channels,
                                              fileName}));
}

QFuture<QByteArray> PdfExportService::buildBytesOffThread(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                                          const QString& signerName, const QString& signerLabel,
                                                          const QString& title) {
  return startFlow(runBuildOffThread(new BuildJob{buildContent, meta, signerName, signerLabel, title}));
}

// The continuation holds copies of the inputs, so the caller's references need not outlive this
// call. If loading the fonts fails, the build is skipped and the error reaches the returned
// future.
QFuture<QByteArray> PdfExportService::buildBytes(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                                 const QString& signerName, const QString& signerLabel,
                                                 const QString& title) {
  // The fonts are at hand once read, so this runs on the calling thread.
  return PdfFonts::loadFonts().then(
      [job = BuildJob{buildContent, meta, signerName, signerLabel, title}] { return job.build(); });
}

QByteArray PdfExportService::_buildDocument(const PdfContentBuilder& buildContent, const PdfMeta& meta,
                                            const QString& signerName, const QString& signerLabel,
                                            const QString& title) {
  return pdfRenderPages(_body(buildContent, meta, signerName, signerLabel, title), title);
}

QFuture<std::optional<bool>> PdfExportService::_save(const host::MethodChannelRegistry* channels,
                                                     const QByteArray& bytes, const QString& fileName) {
  // The extension is added after cleaning, so the length limit cannot cut it off: a name of 120
  // characters is offered with 124. Callers pass the name without ".pdf", or it would appear
  // twice.
  return askSavePath(channels, kPdfType, CsvExportService::_sanitize(fileName) + kPdfExtension)
      .then([bytes](const std::optional<QString>& path) -> std::optional<bool> {
        if (!path) return std::nullopt;
        // A failed write throws, which becomes the future's exception rather than a false result.
        writeWholeFile(*path, bytes);
        return true;
      });
}

QString PdfExportService::fileSafe(const QString& text) {
  // Only the plain space is replaced, one for one: "a  b" with two spaces becomes "a__b", and tabs
  // stay.
  QString result = text;
  return result.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString PdfExportService::fileDate(const QDateTime& date) {
  return formatDate(date).replace(QLatin1Char('-'), QLatin1Char('.'));
}

void PdfExportService::setWorkerUnavailableForTests(bool unavailable) { g_workerUnavailable = unavailable; }

}  // namespace korvane
