#pragma once

// A provider scope with the sync machinery over a real database file and a
// scripted cycle runner: timers that fire only when the test moves its clock,
// an in-memory sign-in state, the connectivity fakes, and outbox rows
// written through the real SyncDao.

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <vector>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include "features/auth/data/auth_providers.h"
#include "features/sync/data/sync_providers.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/platform_providers.h"
#include "support/event_loop.h"
#include "support/fake_channels.h"
#include "support/in_memory_auth.h"
#include "support/reporting_sync_runner.h"

namespace korvane::test {

// Delivers events until `ready` holds (live queries answer from the worker).
template <typename F>
bool waitUntil(F ready) {
  const bool ok = QTest::qWaitFor(ready, 5000);
  settle();
  return ok;
}

// Waits for a task on the event loop; its failure is rethrown.
inline void awaitTask(QCoro::Task<>&& task) {
  auto done = std::make_shared<bool>(false);
  auto failure = std::make_shared<std::exception_ptr>();
  task.then([done] { *done = true; },
            [done, failure](const std::exception&) {
              *failure = std::current_exception();
              *done = true;
            });
  if (!QTest::qWaitFor([&] { return *done; }, 20000)) throw std::runtime_error("task timed out");
  if (*failure) std::rethrow_exception(*failure);
}

// Timers driven by advance(): each fires once per whole interval passed.
class ManualTimers {
 public:
  class Timer final : public PeriodicTimer {
   public:
    explicit Timer(ManualTimers& owner) : m_owner(owner) { m_owner.m_timers.push_back(this); }
    ~Timer() override { std::erase(m_owner.m_timers, this); }
    void start(int intervalMs, std::function<void()> tick) override {
      m_interval = intervalMs;
      m_tick = std::move(tick);
      m_next = m_owner.m_now + intervalMs;
      m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

   private:
    friend class ManualTimers;
    ManualTimers& m_owner;
    int m_interval = 0;
    qint64 m_next = 0;
    bool m_active = false;
    std::function<void()> m_tick;
  };

  PeriodicTimerFactory factory() {
    return [this] { return std::unique_ptr<PeriodicTimer>(std::make_unique<Timer>(*this)); };
  }
  void advance(qint64 ms) {
    const qint64 end = m_now + ms;
    while (true) {
      Timer* due = nullptr;
      for (Timer* t : m_timers) {
        if (t->m_active && t->m_next <= end && (!due || t->m_next < due->m_next)) due = t;
      }
      if (!due) break;
      m_now = due->m_next;
      due->m_next += due->m_interval;
      auto tick = due->m_tick;
      tick();
      pumpEvents();
    }
    m_now = end;
  }
  int activeCount() const {
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(), [](Timer* t) { return t->m_active; }));
  }

 private:
  qint64 m_now = 0;
  std::vector<Timer*> m_timers;
};

// Runs no real cycle: counts them, holds one open while `holdCycles` is set,
// broadcasts the reports a test sends, and writes retry and rollback to the
// real outbox as the engine does.
class ScriptedSyncRunner final : public QObject, public SyncCycleRunner {
  Q_OBJECT

 public:
  explicit ScriptedSyncRunner(SyncDao& dao) : m_dao(dao) {}

  QCoro::Task<> runCycle() override {
    if (m_busy) co_return;
    ++cycles;
    if (throwOnCycle) throw std::runtime_error("cycle broke");
    if (!holdCycles) co_return;
    m_busy = true;
    // Waits until release() lets it go.
    co_await qCoro(this, &ScriptedSyncRunner::released);
    m_busy = false;
  }
  Stream<SyncCycleReport> reports() override {
    QPointer<ScriptedSyncRunner> self(this);
    return Stream<SyncCycleReport>([self](const StreamSink<SyncCycleReport>& sink) -> std::function<void()> {
      if (!self) return {};
      auto c = connect(self, &ScriptedSyncRunner::reported, self, [sink](const SyncCycleReport& r) { sink.add(r); });
      return [c] { QObject::disconnect(c); };
    });
  }
  QCoro::Task<> retryFailedOperation(qint64 outboxId) override {
    retried << outboxId;
    auto done = m_dao.resetToPending(outboxId);
    co_await done;
  }
  QCoro::Task<SyncRollbackOutcome> rollbackFailedOperation(QString rowId, QString table, qint64 outboxId,
                                                           QString action) override {
    rolledBack << (table + QLatin1Char(':') + rowId + QLatin1Char(':') + action);
    const SyncRollbackOutcome outcome = rollbackOutcome;
    if (outcome == SyncRollbackOutcome::done) {
      auto done = m_dao.deleteOperation(outboxId);
      co_await done;
    }
    co_return outcome;
  }

  void report(const SyncCycleReport& r) { emit reported(r); }
  void release() { emit released(); }

  int cycles = 0;
  bool holdCycles = false;
  bool throwOnCycle = false;
  SyncRollbackOutcome rollbackOutcome = SyncRollbackOutcome::done;
  QList<qint64> retried;
  QStringList rolledBack;

 signals:
  void reported(const korvane::SyncCycleReport& report);
  void released();

 private:
  SyncDao& m_dao;
  bool m_busy = false;
};

struct SyncScope {
  QTemporaryDir folder;
  FakeChannels channels;
  ManualTimers timers;
  std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>();
  InMemoryAuthNotifier* auth = nullptr;
  ScriptedSyncRunner* runner = nullptr;

  explicit SyncScope(bool withChannels = true) {
    scope->overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.sqlite")));
    scope->overrideWithValue(channelRegistryProvider, withChannels ? &channels.registry : nullptr);
    scope->overrideWithValue(periodicTimerFactoryProvider, timers.factory());
    scope->overrideProvider(authProvider, [this](ProviderRef&) -> std::unique_ptr<AuthNotifier> {
      auto notifier = std::make_unique<InMemoryAuthNotifier>();
      auth = notifier.get();
      return notifier;
    });
    scope->overrideProvider(syncCycleRunnerProvider, [this](ProviderRef& ref) -> std::unique_ptr<SyncCycleRunner> {
      auto made = std::make_unique<ScriptedSyncRunner>(ref.scope().read(syncDaoProvider).get());
      runner = made.get();
      return made;
    });
    scope->read(authProvider);
    scope->read(syncCycleRunnerProvider);
    settle();  // the sign-in state answers "signed out"
  }
  ~SyncScope() {
    settle();
    scope.reset();
  }

  SyncDao& dao() { return scope->read(syncDaoProvider); }

  // Waits until the live outbox list holds `rows` rows.
  bool waitForOutbox(std::size_t rows) {
    auto& list = scope->read(pendingOperationsProvider);
    return waitUntil([&] { return list.state().hasValue() && list.state().value()->size() == rows; });
  }

  // One outbox row; failed rows carry `message` (none: no message).
  qint64 enqueue(EntityTable table, const QString& id, OperationType op, OutboxStatus status = OutboxStatus::pending,
                 std::optional<QString> message = std::nullopt, qint64 attempts = 1) {
    SyncDao* d = &dao();
    return await(scope->read(databaseProvider).transaction([=](Tx& tx) {
      d->enqueueOperation(tx, table, id, op, QStringLiteral("{}"));
      qint64 outboxId = 0;
      for (const auto& row : d->getAllOperations(tx)) outboxId = std::max(outboxId, row.id);
      if (status == OutboxStatus::failed) d->markFailed(tx, outboxId, attempts, message, true);
      if (status == OutboxStatus::syncing) d->markSyncing(tx, {outboxId});
      return outboxId;
    }));
  }
};

}  // namespace korvane::test
