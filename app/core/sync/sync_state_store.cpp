/*
 * Keeps the last-sync time in a small JSON file. Reading is lenient: lastSync() turns a defective
 * file into "no time", while setLastSync() and reset() throw SyncStateWriteError when the disk
 * refuses. All three go through filePath(), which caches the resolved location in m_path until
 * reset() clears it. The text made by lastSyncText() is what parseIsoDateTime() later reads back.
 */
#include "core/sync/sync_state_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/sync/wire_time.h"
#include "core/utils/json_writer.h"
#include "core/utils/owner_only_file.h"

namespace korvane {

namespace {

QString writeFailure(const QString& path, const QString& detail) {
  return QStringLiteral("تعذّر حفظ وقت آخر مزامنة في الملف ") + path + QStringLiteral(": ") + detail;
}

QString removeFailure(const QString& path, const QString& detail) {
  return QStringLiteral("تعذّر حذف ملف حالة المزامنة ") + path + QStringLiteral(": ") + detail;
}

}  // namespace

SyncStateStore::SyncStateStore(QString supportFolder) : m_supportFolder(std::move(supportFolder)) {}

QString SyncStateStore::filePath() {
  if (!m_path) {
    const QString folder =
        m_supportFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : m_supportFolder;
    m_path = QDir(folder).filePath(kFileName);
  }
  return *m_path;
}

// The year is padded by hand, so year 987 becomes "0987", where formatWireTimestamp() would write
// "987". The closing Z holds only because the time is turned to UTC first.
QString SyncStateStore::lastSyncText(const QDateTime& time) {
  const QDateTime utc = time.toUTC();
  const QDate d = utc.date();
  return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) +
         utc.toString(QStringLiteral("-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QDateTime> SyncStateStore::lastSync() {
  QFile file(filePath());
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = file.readAll();
  if (text.isEmpty()) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue version = object.value(QLatin1String("version"));
  // Truncated before the comparison, so 2 and 2.7 both pass, while 3 or the string "2" reads as no
  // time.
  if (!version.isDouble() || std::trunc(version.toDouble()) != kFormatVersion) return std::nullopt;
  const QJsonValue lastSync = object.value(QLatin1String("last_sync"));
  // A missing key passes here but ends the same way: toString() gives an empty text, which
  // parseIsoDateTime() refuses.
  if (!lastSync.isString() && !lastSync.isUndefined()) return std::nullopt;
  const auto time = parseIsoDateTime(lastSync.toString());
  if (!time) return std::nullopt;
  return time->toLocalTime();
}

void SyncStateStore::setLastSync(const QDateTime& time) {
  // Refused before the disk is touched, so an earlier stored time survives.
  if (!time.isValid()) throw std::invalid_argument("the last-sync time must be a valid time");
  const QString path = filePath();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    throw SyncStateWriteError(writeFailure(path, QStringLiteral("لا يمكن إنشاء المجلد")));
  }
  JsonObjectWriter content;
  content.add(QStringLiteral("version"), kFormatVersion);
  content.add(QStringLiteral("last_sync"), lastSyncText(time));
  // Written beside the file and renamed over it, so a crash leaves the old
  // content or the new one, never half of either.
  QSaveFile file(path);
  bool written = file.open(QIODevice::WriteOnly);
  // Owner-only where the file system allows it; one without rights (a FAT
  // stick) still takes the state.
  if (written) keepToOwner(file);
  // The chain stops at the first failure; without commit() the earlier content stays in place.
  written = written && file.write(content.toJson()) >= 0 && file.commit();
  if (!written) {
    throw SyncStateWriteError(writeFailure(path, file.errorString()));
  }
}

void SyncStateStore::reset() {
  const QString path = filePath();
  QFile file(path);
  if (file.exists() && !file.remove()) throw SyncStateWriteError(removeFailure(path, file.errorString()));
  // Reached only once the file is gone, so a failed removal keeps the cached path. The next
  // filePath() call resolves the folder anew.
  m_path.reset();
}

}  // namespace korvane
