#pragma once

// What one sync cycle did: filled while the cycle runs, broadcast when it ends.

#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

struct SyncCycleReport {
  int pushed = 0;        // operations sent in push requests that the server answered
  int applied = 0;       // "applied" results written back
  int stale = 0;         // "stale" results handled
  int rejected = 0;      // "rejected" results
  int pulled = 0;        // pulled records written
  int recalculated = 0;  // invoice totals the server recalculated, written locally
  QStringList rejectedMessages;
  QStringList failures;  // one line per push result or pulled record that could not be applied
  std::optional<QString> error;
  std::optional<QString> errorCode;

  // "SyncCycleReport(pushed: P, applied: A, stale: S, rejected: R, pulled: L, error: E)"
  QString toString() const;
  bool operator==(const SyncCycleReport&) const = default;
};

namespace sync_texts {
inline const QString kSessionEnded = QStringLiteral("أُوقفت المزامنة (انتهت الجلسة) — طابور الانتظار محفوظ");
inline const QString kInternalError = QStringLiteral("خطأ داخلي في المزامنة");
inline const QString kInternalCode = QStringLiteral("sync_internal");
inline const QString kRejectedByServer = QStringLiteral("مرفوض من الخادم");
inline const QString kStaleWrite = QStringLiteral("تعارض إصدار — سيعاد الإرسال بالنسخة الصحيحة");
}  // namespace sync_texts

}  // namespace korvane
