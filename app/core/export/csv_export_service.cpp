/*
 * Turns a table of strings into CSV bytes, asks where to save them and writes the file, as
 * coroutines whose outcome arrives in a future. The outcome has three states: true for written,
 * false for failed and none when no path was chosen. exportWithToasts wraps exportCsv and reports
 * the first two to the user. Arguments are copied into a heap job that the coroutine takes over,
 * because the caller's references may be gone by the time it resumes.
 */
#include "core/export/csv_export_service.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/export/export_flow.h"
#include "core/export/save_dialog.h"
#include "core/services/toast_service.h"

namespace korvane {

namespace {

const QString kWritten = QStringLiteral("تم تحميل الملف بنجاح");
const QString kFailed = QStringLiteral("حدث خطأ أثناء التصدير");
const SaveFileType kCsvType{QStringLiteral("Excel / CSV"), {QStringLiteral("csv")}};
const QString kCsvExtension = QStringLiteral(".csv");

// Finds a first character that can make a spreadsheet read the cell as a formula. Plus and minus
// also begin ordinary numbers, which is why _quoteCell consults safeNumeric as well.
const QRegularExpression& formulaPrefix() {
  static const QRegularExpression re(QStringLiteral("^[=+\\-@\\t\\r]"));
  return re;
}

// ASCII digits only: a spreadsheet does not read other digits as a number,
// so a sign before them is not a harmless signed number.
const QRegularExpression& safeNumeric() {
  // Accepts one signed number with an optional currency or percent sign: "-12,500.50 $" matches,
  // "-5+3" does not.
  static const QRegularExpression re(QStringLiteral("^[+-]?\\s*[0-9]+([.,][0-9]+)*(\\s*(\\$|ل\\.س|SYP|USD|%))?$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

// Invisible marks that a spreadsheet skips before it looks for "=".
bool isInvisibleMark(QChar c) {
  const char16_t u = c.unicode();
  return u == 0xFEFF || u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) ||
         (u >= 0x2066 && u <= 0x2069);
}

// Leaves out the plain direction marks that isInvisibleMark includes. These characters can reorder
// the visible text, so a file name could seem to have another extension.
bool isDirectionOverride(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutLeadingMarks(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (isInvisibleMark(text[i]) || text[i].isSpace())) ++i;
  return text.mid(i);
}

// Owns copies of the table data, but channels is a bare pointer that has to stay valid until the
// save dialog has been requested.
struct CsvJob {
  const host::MethodChannelRegistry* channels = nullptr;
  QString fileName;
  QStringList headers;
  QList<QStringList> rows;
  std::optional<int> actionColumnIndex;
};

QCoro::Task<std::optional<bool>> runCsvExport(CsvJob* raw) {
  // Takes ownership of the raw pointer; the job then lives in the coroutine frame until the
  // coroutine ends, which also keeps it alive for the worker lambda that reads it.
  const std::unique_ptr<const CsvJob> job(raw);
  try {
    // Every awaited future is a named local: g++ 12 mishandles temporaries
    // inside a co_await expression.
    const QFuture<QByteArray> building = QtConcurrent::run(
        [job = job.get()] { return CsvExportService::buildBytes(job->actionColumnIndex, job->headers, job->rows); });
    const QByteArray bytes = co_await building;
    const QFuture<std::optional<QString>> asking =
        askSavePath(job->channels, kCsvType, CsvExportService::_sanitize(job->fileName) + kCsvExtension);
    const std::optional<QString> path = co_await asking;
    // No path means that the user chose none: nothing is written, and the result stays distinct
    // from a failure.
    if (!path) co_return std::nullopt;
    writeWholeFile(*path, bytes);
    // Reached only when writeWholeFile returns without throwing; an exception goes to the handlers
    // below and ends in false.
    co_return true;
  } catch (const std::exception& error) {
    qDebug().noquote() << "CSV export failed:" << error.what();
  } catch (...) {
    qDebug().noquote() << "CSV export failed";
  }
  co_return false;
}

struct ToastJob {
  QPointer<QWidget> context;
  QFuture<std::optional<bool>> outcome;
};

QCoro::Task<std::optional<bool>> reportInToasts(ToastJob* raw) {
  const std::unique_ptr<const ToastJob> job(raw);
  const std::optional<bool> outcome = co_await job->outcome;
  // The widget may have been closed or destroyed while the export ran, so it is checked after the
  // wait. The outcome is returned whether or not a toast appears.
  if (outcome && isStillShown(job->context)) {
    if (*outcome)
      ToastService::success(job->context, kWritten);
    else
      ToastService::error(job->context, kFailed);
  }
  co_return outcome;
}

}  // namespace

QFuture<std::optional<bool>> CsvExportService::exportCsv(const host::MethodChannelRegistry* channels,
                                                         const QString& fileName, const QStringList& headers,
                                                         const QList<QStringList>& rows,
                                                         std::optional<int> actionColumnIndex) {
  return startFlow(runCsvExport(new CsvJob{channels, fileName, headers, rows, actionColumnIndex}));
}

QFuture<std::optional<bool>> CsvExportService::exportWithToasts(QWidget* context,
                                                                const host::MethodChannelRegistry* channels,
                                                                const QString& fileName, const QStringList& headers,
                                                                const QList<QStringList>& rows,
                                                                std::optional<int> actionColumnIndex) {
  // exportCsv is called while the job is being built, so the coroutine receives a future to wait
  // for.
  return startFlow(reportInToasts(
      new ToastJob{QPointer<QWidget>(context), exportCsv(channels, fileName, headers, rows, actionColumnIndex)}));
}

// Works only on its arguments, so runCsvExport can run it on a pool thread.
QByteArray CsvExportService::buildBytes(std::optional<int> actionColumnIndex, const QStringList& headers,
                                        const QList<QStringList>& rows) {
  QStringList lines;
  if (!headers.isEmpty()) lines.append(_rowToLine(_skipActionColumn(headers, actionColumnIndex)));
  // Rows are padded before the action column is removed, because the index counts positions in the
  // full row. With 4 headers, index 3 and a row of 2 cells, padding gives 4 cells and removal
  // leaves 3, the same as the header line. Longer rows are not cut.
  for (QStringList row : rows) {
    while (row.size() < headers.size()) row.append(QString());
    lines.append(_rowToLine(_skipActionColumn(row, actionColumnIndex)));
  }
  // The leading U+FEFF becomes the UTF-8 byte order mark, by which Excel recognises the encoding;
  // without it Arabic text may be misread.
  return (QString(QChar(0xFEFF)) + lines.join(QLatin1Char('\n'))).toUtf8();
}

QString CsvExportService::_rowToLine(const QStringList& cells) {
  QStringList quoted;
  quoted.reserve(cells.size());
  for (const QString& cell : cells) quoted.append(_quoteCell(cell));
  return quoted.join(QLatin1Char(','));
}

QStringList CsvExportService::_skipActionColumn(const QStringList& cells, std::optional<int> index) {
  // An absent or out-of-range index leaves the cells as they are.
  if (!index || *index < 0 || *index >= cells.size()) return cells;
  QStringList result = cells;
  result.removeAt(*index);
  return result;
}

QString CsvExportService::_quoteCell(const QString& text) {
  QString cell = text;
  // The pair is replaced before the single line feed, otherwise a carriage return would stay
  // behind in the cell.
  cell.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
  cell.replace(QLatin1Char('\n'), QStringLiteral(" - "));
  cell = cell.trimmed();
  // The test ignores leading marks and blanks, but the apostrophe goes in front of the whole cell.
  // "=SUM(A1)" becomes "'=SUM(A1)", while "-5 USD" stays unchanged.
  const QString tested = withoutLeadingMarks(cell);
  if (formulaPrefix().match(tested).hasMatch() && !safeNumeric().match(tested).hasMatch())
    cell.prepend(QLatin1Char('\''));
  // Doubling is the CSV escape for a quote inside a quoted cell. It has to come before the outer
  // quotes are added, or those would be doubled too.
  cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + cell + QLatin1Char('"');
}

// Builds a file name without its extension: "Report: May." becomes "Report_ May". Each refused
// character becomes one underscore, so separators cannot lead into another folder.
QString CsvExportService::_sanitize(const QString& name) {
  static const QString refused = QStringLiteral("\\/:*?\"<>|");
  QString result;
  result.reserve(name.size());
  for (const QChar c : name) {
    const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
    result.append(refused.contains(c) || control || isDirectionOverride(c) ? QLatin1Char('_') : c);
  }
  // Windows drops trailing dots and blanks, which would change the extension.
  while (!result.isEmpty() && (result.back() == QLatin1Char('.') || result.back().isSpace())) result.chop(1);
  // The limit counts UTF-16 units, so the cut can split a surrogate pair; the half left at the end
  // is dropped. The cut can also expose a dot or blank, hence the second trim.
  if (result.size() > kMaxNameLength) {
    result.truncate(kMaxNameLength);
    if (result.back().isHighSurrogate()) result.chop(1);
    while (!result.isEmpty() && (result.back() == QLatin1Char('.') || result.back().isSpace())) result.chop(1);
  }
  // A name such as ".." is trimmed away completely, and without this the file would be called just
  // ".csv".
  if (result.isEmpty()) result = QStringLiteral("_");
  return result;
}

}  // namespace korvane
