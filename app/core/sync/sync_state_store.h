#pragma once

// The last-sync time: the server time up to which remote changes have been
// pulled. Kept in "sync_state.json" in the application-support folder, apart
// from the database, so that replacing or wiping the database need not know
// about it. The store keeps only the resolved path, so several stores on the
// same folder may coexist.
//
// The file is tiny; its reads and writes run on the calling thread.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/sync/sync_error.h"

namespace korvane {

// Writing the file failed; the message is Arabic and names the file.
class SyncStateWriteError : public SyncError {
 public:
  using SyncError::SyncError;
};

class SyncStateStore {
 public:
  static constexpr int kFormatVersion = 2;
  static inline const QString kFileName = QStringLiteral("sync_state.json");

  // supportFolder: the application-support folder; empty: the platform's
  // (QStandardPaths::AppDataLocation), looked up on first use.
  explicit SyncStateStore(QString supportFolder = {});

  // The stored time in local time; none when the file is missing, empty,
  // unreadable, malformed or of another format version.
  std::optional<QDateTime> lastSync();

  // Replaces the whole file with {"version": 2, "last_sync": UTC text},
  // atomically and flushed to disk. Throws SyncStateWriteError.
  void setLastSync(const QDateTime& time);

  // Deletes the file when it exists and forgets the resolved path. Throws
  // SyncStateWriteError when an existing file cannot be removed.
  void reset();

  // The file, resolved on first use.
  QString filePath();

  // "2024-03-05T10:00:00.000Z": four-digit year, milliseconds, in UTC.
  static QString lastSyncText(const QDateTime& time);

 private:
  QString m_supportFolder;
  std::optional<QString> m_path;
};

}  // namespace korvane
