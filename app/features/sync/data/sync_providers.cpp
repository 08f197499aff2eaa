/*
 * Connects the sync engine to the providers the application reads. Cycle reports flow from the
 * runner to the report and rejected-message providers, the connection monitor and the
 * server-figure refresh rule, while outbox rows from the DAO flow through mapped streams into the
 * pending index and the counts. The scheduler follows the sign-in state, and the connection
 * monitor can ask it for an immediate cycle. Reading a provider inside another's factory creates
 * what it depends on first.
 */
#include "features/sync/data/sync_providers.h"

#include "core/utils/uncaught_errors.h"
#include "features/auth/data/auth_providers.h"
#include "features/meta/data/meta_providers.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/platform_providers.h"
#include "shared_providers/sync_engine_providers.h"

namespace korvane {

namespace {

// The engine behind the scheduler, the sync state and the problems sheet.
class EngineSyncRunner final : public SyncCycleRunner {
 public:
  // Only a reference is kept, so the engine must outlive this runner.
  explicit EngineSyncRunner(SyncEngine& engine) : m_engine(engine) {}
  QCoro::Task<> runCycle() override {
    auto cycle = m_engine.runCycle();
    co_await cycle;
  }
  Stream<SyncCycleReport> reports() override { return m_engine.reports(); }
  QCoro::Task<> retryFailedOperation(qint64 outboxId) override {
    auto retry = m_engine.retryFailedOperation(outboxId);
    co_await retry;
  }
  // The strings are taken by value because a coroutine can resume after its caller's arguments are
  // gone; the copies live in its frame until the rollback ends.
  QCoro::Task<SyncRollbackOutcome> rollbackFailedOperation(QString rowId, QString table, qint64 outboxId,
                                                           QString action) override {
    auto rollback = m_engine.rollbackFailedOperation(rowId, table, outboxId, action);
    const SyncRollbackOutcome outcome = co_await rollback;
    co_return outcome;
  }

 private:
  SyncEngine& m_engine;
};

// Each emission of the row stream becomes a complete new list, one item per row in the same order;
// an empty outbox gives an empty list. The mapper is a plain function pointer, so the stream's
// lambda can keep it without any lifetime concern.
template <typename T>
std::unique_ptr<StreamValue<std::vector<T>>> outboxList(Stream<std::vector<PendingOperationRow>> rows,
                                                        T (*map)(const PendingOperationRow&)) {
  return std::make_unique<StreamValue<std::vector<T>>>(rows.map([map](const std::vector<PendingOperationRow>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& row : list) out.push_back(map(row));
    return out;
  }));
}

// Runs once at creation and on every change of the sign-in state, so start() can be called again
// while the user simply stays authenticated, and each such call also refreshes the option lists.
void followSignIn(ProviderScope& scope, SyncScheduler& scheduler, AuthNotifier& auth) {
  // While the state loads or has failed, its last value counts.
  const auto& value = auth.state().value();
  // No value yet counts as not signed in, so the scheduler stays stopped until authentication is
  // known.
  if (value && *value == AuthStatus::authenticated) {
    scheduler.start();
    // Detached, so cycles do not wait for the option lists to arrive.
    runDetached(scope.read(metaEnumsProvider).refresh(), "MetaEnums.refresh");
  } else {
    scheduler.stop();
  }
}

}  // namespace

const Provider<SyncCycleRunner> syncCycleRunnerProvider{
    "syncCycleRunnerProvider",
    [](ProviderRef& ref) { return std::make_unique<EngineSyncRunner>(ref.scope().read(syncEngineProvider)); }};

const Provider<PeriodicTimerFactory> periodicTimerFactoryProvider{
    "periodicTimerFactoryProvider",
    [](ProviderRef&) { return std::make_unique<PeriodicTimerFactory>(&makeQtPeriodicTimer); }};

const Provider<SyncScheduler> syncSchedulerProvider{
    "syncSchedulerProvider", [](ProviderRef& ref) {
      ProviderScope& scope = ref.scope();
      auto scheduler =
          std::make_unique<SyncScheduler>(&scope.read(syncCycleRunnerProvider),
                                          scope.read(periodicTimerFactoryProvider), &scope.read(appLifecycleProvider));
      // Ownership leaves with the returned unique_ptr, so the handlers use this raw pointer. As
      // the context object of the connection it also ends the connection when the scheduler is
      // destroyed.
      SyncScheduler* raw = scheduler.get();
      AuthNotifier& auth = scope.read(authProvider);
      QObject::connect(&auth, &NotifierBase::changed, raw, [&scope, raw, &auth] { followSignIn(scope, *raw, auth); });
      // The sign-in state may have settled before this provider was first read; without this call
      // the scheduler would wait for a change that might not come.
      followSignIn(scope, *raw, auth);
      ref.onDispose([raw] { raw->dispose(); });
      return scheduler;
    }};

const Provider<SyncReports> syncReportsProvider{
    "syncReportsProvider", [](ProviderRef& ref) {
      return std::make_unique<SyncReports>(ref.scope().read(syncCycleRunnerProvider).reports());
    }};

const Provider<SyncRejectedMessages> syncRejectedMessagesProvider{
    "syncRejectedMessagesProvider", [](ProviderRef& ref) {
      auto messages = std::make_unique<SyncRejectedMessages>();
      SyncRejectedMessages* raw = messages.get();
      // Reading syncReportsProvider here creates the report source if nobody has yet. Every report
      // is passed on, even one without rejections, since publish() drops empty lists.
      QObject::connect(&ref.scope().read(syncReportsProvider), &SyncReports::reported, raw,
                       [raw](const SyncCycleReport& report) { raw->publish(rejectedMessagesOf(report)); });
      return messages;
    }};

const Provider<StreamValue<std::vector<PendingSyncOperation>>> pendingOperationsProvider{
    "pendingOperationsProvider", [](ProviderRef& ref) {
      SyncDao& dao = ref.scope().read(syncDaoProvider);
      // The pending index, the pending count and the connection monitor all read this one
      // provider, so they share a single watch of the outbox and see the same list.
      return outboxList(dao.watchAllOperations(), &pendingSyncOperationOf);
    }};

const Provider<PendingSyncIndexNotifier> pendingSyncIndexProvider{
    "pendingSyncIndexProvider", [](ProviderRef& ref) {
      return std::make_unique<PendingSyncIndexNotifier>(ref.scope().read(pendingOperationsProvider));
    }};

const Provider<ListCount<PendingSyncOperation>> pendingSyncCountProvider{
    "pendingSyncCountProvider", [](ProviderRef& ref) {
      return std::make_unique<ListCount<PendingSyncOperation>>(ref.scope().read(pendingOperationsProvider));
    }};

const Provider<StreamValue<std::vector<SyncProblem>>> syncProblemsProvider{
    "syncProblemsProvider", [](ProviderRef& ref) {
      SyncDao& dao = ref.scope().read(syncDaoProvider);
      // A separate DAO query, not a filter over pendingOperationsProvider, so it keeps its own
      // order and its own mapping to SyncProblem.
      return outboxList(dao.watchFailedOperations(), &syncProblemOf);
    }};

const Provider<ListCount<SyncProblem>> syncProblemsCountProvider{
    "syncProblemsCountProvider",
    [](ProviderRef& ref) { return std::make_unique<ListCount<SyncProblem>>(ref.scope().read(syncProblemsProvider)); }};

const Provider<ConnectionMonitor> connectionMonitorProvider{
    "connectionMonitorProvider", [](ProviderRef& ref) {
      ProviderScope& scope = ref.scope();
      ProviderScope* owner = &scope;
      // The callback reads the scheduler only when a sync is wanted, so building the monitor does
      // not look it up. It captures the scope by pointer, which must therefore outlive the
      // monitor.
      return std::make_unique<ConnectionMonitor>(
          scope.read(syncReportsProvider), scope.read(channelRegistryProvider), scope.read(pendingOperationsProvider),
          [owner] { runDetached(owner->read(syncSchedulerProvider).syncNow(), "ConnectionMonitor syncNow"); });
    }};

// The callback is moved into the listener, so whatever it captures must stay valid until the
// returned subscription is cancelled. Dropped reports are simply skipped: nothing is queued for a
// later cycle.
Subscription listenForServerFigureRefresh(ProviderScope& scope, std::function<void()> refresh) {
  return scope.read(syncCycleRunnerProvider).reports().listen([refresh = std::move(refresh)](const SyncCycleReport& r) {
    if (refreshesServerFigures(r)) refresh();
  });
}

}  // namespace korvane
