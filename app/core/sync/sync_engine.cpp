#include "core/sync/sync_engine.h"

#include <QDebug>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <typeinfo>

#include "core/network/api_exception.h"
#include "core/sync/sync_engine_steps.h"

namespace korvane {

using namespace sync_steps;

struct SyncEngine::Cycle {
  SyncCycleReport report;
  SyncSessionEpoch::Ticket session;
  QPointer<SyncEngine> engine;

  // Throws SyncSessionEnded when the engine is gone or its session ended.
  void check() const {
    if (!engine) throw SyncSessionEnded();
    session.check();
  }
};

struct SyncEngine::Batch : PushBatch {};

SyncEngine::SyncEngine(ApiClient& api, AppDatabase& db, SessionStorage& session, SyncStateStore& state, QObject* parent)
    : QObject(parent),
      m_api(api),
      m_db(db),
      m_syncDao(db.syncDao()),
      m_session(session),
      m_state(state),
      m_codec(db),
      m_applier(db, m_codec) {}

SyncEngine::~SyncEngine() {
  // A cycle still waiting stops at its next step without touching anything.
  m_epoch.advance();
  close();
}

void SyncEngine::close() {
  if (m_closed) return;
  m_closed = true;
  emit closed();
}

Stream<SyncCycleReport> SyncEngine::reports() {
  QPointer<SyncEngine> self(this);
  return Stream<SyncCycleReport>([self](const StreamSink<SyncCycleReport>& sink) -> std::function<void()> {
    if (!self || self->m_closed) {
      sink.close();
      return {};
    }
    auto data = connect(self, &SyncEngine::reportReady, self, [sink](const SyncCycleReport& r) { sink.add(r); });
    auto done = connect(self, &SyncEngine::closed, self, [sink] { sink.close(); });
    auto gone = connect(self, &QObject::destroyed, [sink] { sink.close(); });
    return [data, done, gone] {
      QObject::disconnect(data);
      QObject::disconnect(done);
      QObject::disconnect(gone);
    };
  });
}

QCoro::Task<bool> SyncEngine::_hasSession() {
  auto read = m_session.getAccessToken();
  const std::optional<QString> token = co_await read;
  co_return token.has_value() && !token->isEmpty();
}

template <typename T>
QCoro::Task<T> SyncEngine::cycleRequest(QCoro::Task<T> request) {
  QPointer<SyncEngine> self(this);
  m_requestInFlight = true;
  struct Clear {
    QPointer<SyncEngine> engine;
    ~Clear() {
      if (engine) engine->m_requestInFlight = false;
    }
  } clear{self};
  co_return co_await std::move(request);
}

void SyncEngine::endSession() {
  m_epoch.advance();
  // Only the cycle's own request is worth cutting short; without one the
  // cycle stops at its next step anyway.
  if (m_busy && m_requestInFlight) m_api.abortRequestsInFlight();
}

QCoro::Task<> SyncEngine::waitUntilIdle() {
  QPointer<SyncEngine> self(this);
  while (self && self->m_busy) {
    // Bounded waits, so that an engine destroyed meanwhile cannot hold the caller forever.
    auto idle = qCoro(self.data(), &SyncEngine::becameIdle, std::chrono::milliseconds(500));
    co_await idle;
  }
}

QCoro::Task<std::optional<SyncCycleReport>> SyncEngine::runCycle() {
  if (m_busy) co_return std::nullopt;
  m_busy = true;
  auto cycle = std::make_shared<Cycle>(Cycle{{}, m_epoch.current(), this});
  bool ended = false;
  try {
    auto first = _hasSession();
    const bool signedIn = co_await first;
    cycle->check();
    if (signedIn) {
      auto push = _pushOutbox(cycle);
      co_await push;
      cycle->check();
      auto second = cycle->engine->_hasSession();
      const bool stillSignedIn = co_await second;
      cycle->check();
      if (stillSignedIn) {
        auto pull = cycle->engine->_pullChanges(cycle);
        co_await pull;
        cycle->check();
      }
    }
  } catch (const SyncSessionEnded&) {
    ended = true;
  } catch (const ApiException& error) {
    cycle->report.errorCode = error.code();
    cycle->report.error = error.isForceLogout() ? sync_texts::kSessionEnded : error.message();
  } catch (const std::exception& error) {
    cycle->report.errorCode = sync_texts::kInternalCode;
    cycle->report.error = sync_texts::kInternalError;
    qDebug().noquote() << QStringLiteral("SyncEngine.runCycle failed: ") + QString::fromUtf8(error.what()) +
                              QStringLiteral("\n(") + QString::fromUtf8(typeid(error).name()) + QLatin1Char(')');
  }
  // A request aborted by the end of the session fails like any other; what
  // counts is that the session it belonged to is over.
  if (!cycle->session.isCurrent() || !cycle->engine) ended = true;
  SyncCycleReport report = cycle->report;
  if (ended) {
    report.errorCode = QStringLiteral("SESSION_ENDED");
    report.error = sync_texts::kSessionEnded;
  }
  if (SyncEngine* engine = cycle->engine.data()) {
    engine->m_busy = false;
    // The report of an ended session is nobody's business any more.
    if (!ended && !engine->m_closed) emit engine->reportReady(report);
    if (cycle->engine) emit cycle->engine->becameIdle();
  }
  co_return report;
}

// ---- push -------------------------------------------------------------------

QCoro::Task<> SyncEngine::_pushOutbox(std::shared_ptr<Cycle> cycle) {
  const SyncDao* dao = &m_syncDao;
  const auto session = cycle->session;
  auto reset = m_db.transaction([dao, session](Tx& tx) {
    session.check();
    dao->resetSyncing(tx);
  });
  co_await reset;
  cycle->check();
  if (!cycle->engine->m_syncClientId) {
    auto fetch = cycle->engine->m_session.getSyncClientId();
    const QString clientId = co_await fetch;
    cycle->check();
    cycle->engine->m_syncClientId = clientId;
  }

  // Batches are read in id order, so every row this push has taken lies at
  // or below the last id read (ids are never reused).
  qint64 lastTaken = 0;
  while (true) {
    auto has = cycle->engine->_hasSession();
    const bool signedIn = co_await has;
    cycle->check();
    if (!signedIn) break;

    auto plan = cycle->engine->m_db.transaction([dao, session, lastTaken](Tx& tx) {
      session.check();
      return planPushBatch(tx, *dao, lastTaken, kBatchSize);
    });
    auto batch = std::make_shared<Batch>(Batch{co_await plan});
    cycle->check();
    if (batch->read.empty()) break;
    for (const auto& row : batch->read) lastTaken = std::max(lastTaken, row.id);
    if (batch->opIds.empty()) continue;

    SyncEngine* engine = cycle->engine.data();
    JsonObjectWriter body;
    body.add(QStringLiteral("client_id"), *engine->m_syncClientId).add(QStringLiteral("ops"), batch->ops);
    auto post = engine->cycleRequest(engine->m_api.post(QStringLiteral("/sync/push"), std::move(body)));
    const QJsonValue answer = co_await post;
    cycle->check();
    // A 200 that is no push answer (a captive portal's page, a text) must not
    // read as a push that went through.
    requireAnswerWith(answer, QLatin1String("results"));
    cycle->report.pushed += int(batch->opIds.size());
    auto processed = cycle->engine->_processPushResults(cycle, batch, answer);
    co_await processed;
    cycle->check();
    if (int(batch->read.size()) < kBatchSize) break;
  }
}

QCoro::Task<> SyncEngine::_processPushResults(std::shared_ptr<Cycle> cycle, std::shared_ptr<Batch> batch,
                                              QJsonValue answer) {
  if (!answer.isObject()) co_return;
  const SyncDao* dao = &m_syncDao;
  const auto session = cycle->session;
  const QDateTime now = QDateTime::currentDateTime();
  auto written = m_db.transaction([dao, session, batch, answer = answer.toObject(), now](Tx& tx) {
    session.check();
    return writePushAnswer(tx, *dao, *batch, answer, now, kMaxConflictAttempts);
  });
  const PushAnswerCounts counts = co_await written;
  cycle->check();
  SyncCycleReport& report = cycle->report;
  report.applied += counts.applied;
  report.stale += counts.stale;
  report.rejected += counts.rejected;
  report.recalculated += counts.recalculated;
  report.rejectedMessages += counts.rejectedMessages;
  report.failures += counts.failures;
}

// ---- pull -------------------------------------------------------------------

QCoro::Task<QJsonValue> SyncEngine::_requestPullPage(QString since, std::optional<QString> cursor) {
  QueryParameters query{{QStringLiteral("since"), since}, {QStringLiteral("limit"), QString::number(kPullLimit)}};
  if (cursor) query.append({QStringLiteral("cursor"), *cursor});
  co_return co_await cycleRequest(m_api.get(QStringLiteral("/sync/pull"), std::move(query)));
}

QCoro::Task<> SyncEngine::_pullChanges(std::shared_ptr<Cycle> cycle) {
  const std::optional<QDateTime> lastSync = m_state.lastSync();
  const QString since = RemoteRecordCodec::toWireTimestamp(
      lastSync.value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc())));
  std::optional<QDateTime> serverTime;
  bool complete = true;
  std::map<EntityTable, QStringList> pulledIds;

  // The request for page k+1 goes out while page k is written. Whatever
  // happens, the pull waits for both before it ends: no request and no page
  // write of this cycle outlives it, so endSession() and waitUntilIdle()
  // see the whole pull, and nothing refers to a frame that is gone.
  std::optional<QCoro::Task<QJsonValue>> request;
  std::optional<QFuture<AppliedPage>> writing;
  std::exception_ptr failure;
  try {
    auto has = cycle->engine->_hasSession();
    const bool signedIn = co_await has;
    cycle->check();
    if (!signedIn) co_return;
    request.emplace(cycle->engine->_requestPullPage(since, std::nullopt));

    while (request) {
      QCoro::Task<QJsonValue> current = std::move(*request);
      request.reset();
      const QJsonValue answer = co_await current;
      cycle->check();
      requireAnswerWith(answer, QLatin1String("records"));
      PullPage page = readPullPage(answer.toObject());
      notePulledIds(page.records, pulledIds);
      if (page.serverTime) serverTime = page.serverTime;
      if (page.hasMore && !page.nextCursor) complete = false;
      const std::optional<QString> cursor = page.hasMore ? page.nextCursor : std::nullopt;

      writing.emplace(cycle->engine->m_applier.applyRecords(std::move(page.records), cycle->session));
      if (cursor) {
        auto has = cycle->engine->_hasSession();
        const bool stillSignedIn = co_await has;
        cycle->check();
        if (stillSignedIn) {
          request.emplace(cycle->engine->_requestPullPage(since, cursor));
        } else {
          // No session for the next page: the pull stops and saves nothing.
          complete = false;
        }
      }
      QFuture<AppliedPage> written = std::move(*writing);
      writing.reset();
      const AppliedPage applied = co_await written;
      cycle->check();
      cycle->report.pulled += applied.applied;
      cycle->report.failures += applied.failures;
      // A record that could not be written keeps the since where it was, so
      // that the next cycle asks for it again; the later pages still come.
      if (!applied.failures.isEmpty()) complete = false;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (writing) {
    try {
      co_await *writing;
    } catch (...) {
    }
  }
  if (request) {
    try {
      co_await *request;
    } catch (...) {
    }
  }
  if (failure) std::rethrow_exception(failure);
  cycle->check();
  if (complete && serverTime) cycle->engine->m_state.setLastSync(*serverTime);
  co_await cycle->engine->_reportDanglingReferences(cycle, std::move(pulledIds));
}

QCoro::Task<> SyncEngine::_reportDanglingReferences(std::shared_ptr<Cycle> cycle,
                                                    std::map<EntityTable, QStringList> pulledIds) {
  if (pulledIds.empty()) co_return;
  // A child whose parent has not come (yet) stays written; it is only told,
  // once per pull, on the console.
  const auto session = cycle->session;
  auto counted = m_db.run([session, ids = std::move(pulledIds)](Tx& tx) {
    session.check();
    return RemoteRecordsApplier::danglingReferences(tx, ids);
  });
  const std::map<EntityTable, int> dangling = co_await counted;
  cycle->check();
  for (const auto& [table, count] : dangling) {
    const auto name = entityTableName(table);
    qDebug().noquote() << QStringLiteral("SyncEngine.pull: %1 rows of %2 refer to a record not stored here")
                              .arg(count)
                              .arg(QLatin1String(name.data(), qsizetype(name.size())));
  }
}

// ---- problems ---------------------------------------------------------------

QCoro::Task<> SyncEngine::retryFailedOperation(qint64 outboxId) {
  auto reset = m_syncDao.resetToPending(outboxId);
  co_await reset;
}

QCoro::Task<SyncRollbackOutcome> SyncEngine::rollbackFailedOperation(QString rowId, QString table, qint64 outboxId,
                                                                     QString action) {
  Q_UNUSED(action);  // the local row's server id tells whether the server ever knew it
  QPointer<SyncEngine> self(this);
  const SyncDao* dao = &m_syncDao;
  // A table without a server path cannot be put back in line.
  if (!RemoteRecordCodec::byIdPath(table, QStringLiteral("x"))) co_return SyncRollbackOutcome::unsupported;
  try {
    auto known = m_db.run([rowId, table](Tx& tx) { return serverIdOfRow(tx, table, rowId); });
    const bool serverKnowsIt = co_await known;
    if (!self) co_return SyncRollbackOutcome::failed;
    if (!serverKnowsIt) {
      auto undone = m_db.transaction([dao, rowId, table, outboxId](Tx& tx) {
        RemoteRecordCodec::softDeleteLocalRecord(tx, table, rowId);
        dao->deleteOperation(tx, outboxId);
      });
      co_await undone;
      co_return SyncRollbackOutcome::done;
    }
    const std::optional<QString> path = RemoteRecordCodec::byIdPath(table, rowId);
    if (!path) co_return SyncRollbackOutcome::unsupported;

    QJsonValue answer;
    bool gone = false;
    try {
      auto get = m_api.get(*path);
      answer = co_await get;
    } catch (const ApiException& error) {
      if (error.code() != QLatin1String("NOT_FOUND")) throw;
      gone = true;
    }
    if (!self) co_return SyncRollbackOutcome::failed;
    if (gone) {
      // The server no longer has it: the local row goes too, or the problem
      // could never be removed.
      auto undone = self->m_db.transaction([dao, rowId, table, outboxId](Tx& tx) {
        RemoteRecordCodec::softDeleteLocalRecord(tx, table, rowId);
        dao->deleteOperation(tx, outboxId);
      });
      co_await undone;
      co_return SyncRollbackOutcome::done;
    }
    const std::optional<QJsonObject> record = recordOfByIdAnswer(answer);
    if (!record) co_return SyncRollbackOutcome::unsupported;
    const QDateTime now = QDateTime::currentDateTime();
    auto restored = self->m_db.transaction([dao, rowId, table, outboxId, record = *record, now](Tx& tx) {
      restoreServerCopy(tx, table, rowId, outboxId, record, now);
      dao->deleteOperation(tx, outboxId);
    });
    co_await restored;
    co_return SyncRollbackOutcome::done;
  } catch (const ApiException& error) {
    if (error.code() == api_codes::kNetwork || error.code() == api_codes::kTimeout) {
      co_return SyncRollbackOutcome::needsConnection;
    }
    qDebug().noquote() << QStringLiteral("SyncEngine.rollbackFailedOperation failed: ") + error.toString();
  } catch (const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SyncEngine.rollbackFailedOperation failed: ") +
                              QString::fromUtf8(error.what());
  }
  co_return SyncRollbackOutcome::failed;
}

}  // namespace korvane
