#pragma once

// The one service that moves data between the local database and the
// server. A cycle pushes the outbox in batches of at most 20 and writes the
// server's answers back, then pulls what changed on the server page by page;
// its report is broadcast to every listener of reports(). One cycle at a
// time: a cycle asked for while one runs returns at once with nothing.
//
//   auto cycle = engine.runCycle();
//   std::optional<SyncCycleReport> report = co_await cycle;
//
// The cycle is a coroutine on the UI thread; database work runs on the
// database worker. When the session ends (sign-out, another user),
// endSession() aborts the running cycle's requests and the cycle writes
// nothing more; waitUntilIdle() lets the wipe of a different user's data wait
// for it.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/network/api_client.h"
#include "core/network/session_storage.h"
#include "core/state/stream.h"
#include "core/sync/remote_record_codec.h"
#include "core/sync/remote_records_applier.h"
#include "core/sync/sync_cycle_report.h"
#include "core/sync/sync_session_epoch.h"
#include "core/sync/sync_state_store.h"

namespace korvane {

enum class SyncRollbackOutcome { done, needsConnection, failed, unsupported };

class SyncEngine : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBatchSize = 20;
  static constexpr int kPullLimit = 200;
  // A row answered stale (or version mismatch) this many times waits for the user.
  static constexpr int kMaxConflictAttempts = 5;

  SyncEngine(ApiClient& api, AppDatabase& db, SessionStorage& session, SyncStateStore& state,
             QObject* parent = nullptr);
  ~SyncEngine() override;

  // The report of the cycle, or none when a cycle is already running. Never
  // fails: every error ends up in the report.
  QCoro::Task<std::optional<SyncCycleReport>> runCycle();

  // One report per completed cycle, from the moment of listening; ends with close().
  Stream<SyncCycleReport> reports();

  // The failed outbox row goes back to "pending" with no attempts; no cycle starts.
  QCoro::Task<> retryFailedOperation(qint64 outboxId);
  // Gives up a refused change: the local row is put back in line with the
  // server and the outbox row deleted. Never fails.
  QCoro::Task<SyncRollbackOutcome> rollbackFailedOperation(QString rowId, QString table, qint64 outboxId,
                                                           QString action);

  // Ends the reports; a cycle that finishes later emits nothing.
  void close();
  bool isClosed() const { return m_closed; }

  bool isBusy() const { return m_busy; }
  // Completes once no cycle runs (at once when none does).
  QCoro::Task<> waitUntilIdle();
  // The session is over: the running cycle's requests are aborted and it
  // writes nothing more. Cycles started afterwards belong to the next session.
  void endSession();

  QCoro::Task<bool> _hasSession();

 signals:
  void reportReady(const korvane::SyncCycleReport& report);
  void closed();
  void becameIdle();

 private:
  struct Batch;
  struct Cycle;

  QCoro::Task<> _pushOutbox(std::shared_ptr<Cycle> cycle);
  QCoro::Task<> _pullChanges(std::shared_ptr<Cycle> cycle);
  QCoro::Task<QJsonValue> _requestPullPage(QString since, std::optional<QString> cursor);
  QCoro::Task<> _reportDanglingReferences(std::shared_ptr<Cycle> cycle, std::map<EntityTable, QStringList> pulledIds);
  QCoro::Task<> _processPushResults(std::shared_ptr<Cycle> cycle, std::shared_ptr<Batch> batch, QJsonValue answer);
  // A request of the running cycle: aborted when the session ends.
  template <typename T>
  QCoro::Task<T> cycleRequest(QCoro::Task<T> request);

  ApiClient& m_api;
  AppDatabase& m_db;
  SyncDao& m_syncDao;
  SessionStorage& m_session;
  SyncStateStore& m_state;
  RemoteRecordCodec m_codec;
  RemoteRecordsApplier m_applier;
  std::optional<QString> m_syncClientId;
  bool m_busy = false;
  bool m_closed = false;
  bool m_requestInFlight = false;
  SyncSessionEpoch m_epoch;
};

}  // namespace korvane
