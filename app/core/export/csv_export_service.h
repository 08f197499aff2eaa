#pragma once

// CSV files of the list screens: UTF-8 with a byte order mark, every cell in
// double quotes, lines joined by line feeds, and cells that a spreadsheet
// would read as a formula made inert with a leading apostrophe. The bytes
// are built on a short-lived worker; the user picks the place in the save
// dialog. Also the cleaning of suggested file names, which PDF exports use.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace korvane {

namespace host {
class MethodChannelRegistry;
}

class CsvExportService {
 public:
  CsvExportService() = delete;

  // Cleans the file name, builds the bytes on a worker, asks where to save
  // and writes the file. true: written; none: the user cancelled; false:
  // anything failed. (`export` itself is a C++ keyword.)
  static QFuture<std::optional<bool>> exportCsv(const host::MethodChannelRegistry* channels, const QString& fileName,
                                                const QStringList& headers, const QList<QStringList>& rows,
                                                std::optional<int> actionColumnIndex = std::nullopt);

  // exportCsv, then the outcome in a toast while the screen is still shown:
  // "تم تحميل الملف بنجاح" when written, "حدث خطأ أثناء التصدير" when it
  // failed, nothing when the user cancelled.
  static QFuture<std::optional<bool>> exportWithToasts(QWidget* context, const host::MethodChannelRegistry* channels,
                                                       const QString& fileName, const QStringList& headers,
                                                       const QList<QStringList>& rows,
                                                       std::optional<int> actionColumnIndex = std::nullopt);

  // The file's content.
  static QByteArray buildBytes(std::optional<int> actionColumnIndex, const QStringList& headers,
                               const QList<QStringList>& rows);

  static QString _rowToLine(const QStringList& cells);
  static QStringList _skipActionColumn(const QStringList& cells, std::optional<int> index);
  static QString _quoteCell(const QString& text);
  // A name that is safe to offer as a file name: the nine characters that
  // file systems refuse, control characters and direction overrides become
  // "_", trailing dots and blanks go, and it is kept to kMaxNameLength.
  static QString _sanitize(const QString& name);

  static constexpr int kMaxNameLength = 120;
};

}  // namespace korvane
