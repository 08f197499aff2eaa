#pragma once

// A sync cycle runner that runs no cycle and broadcasts the reports a test
// sends, for what listens to the reports (the server figures' refresh rule):
//
// see SyncReports below.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/state/provider_scope.h"
#include "core/sync/sync_cycle_runner.h"
#include "features/sync/data/sync_providers.h"

namespace korvane::test {

// A report with these counts; with a code it is a failed cycle.
inline SyncCycleReport reportOf(int applied, int stale, int pulled, int recalculated, int rejected = 0,
                                std::optional<QString> code = std::nullopt, int pushed = 0) {
  SyncCycleReport r;
  r.pushed = pushed;
  r.applied = applied;
  r.stale = stale;
  r.pulled = pulled;
  r.recalculated = recalculated;
  r.rejected = rejected;
  r.errorCode = code;
  if (code) r.error = *code;
  return r;
}

class ReportingSyncRunner final : public SyncCycleRunner {
 public:
  QCoro::Task<> runCycle() override { co_return; }
  Stream<SyncCycleReport> reports() override {
    auto listeners = m_listeners;
    return Stream<SyncCycleReport>([listeners](const StreamSink<SyncCycleReport>& sink) -> std::function<void()> {
      const int key = ++listeners->lastKey;
      listeners->sinks.emplace(key, sink);
      return [listeners, key] { listeners->sinks.erase(key); };
    });
  }
  QCoro::Task<> retryFailedOperation(qint64) override { co_return; }
  QCoro::Task<SyncRollbackOutcome> rollbackFailedOperation(QString, QString, qint64, QString) override {
    co_return SyncRollbackOutcome::unsupported;
  }

  // Lives as long as the runner: lets a test reach it without owning it.
  std::shared_ptr<ReportingSyncRunner*> handle() const { return m_self; }

  void report(const SyncCycleReport& report) {
    const auto sinks = m_listeners->sinks;  // a listener may stop listening meanwhile
    for (const auto& [key, sink] : sinks) sink.add(report);
  }

 private:
  struct Listeners {
    int lastKey = 0;
    std::map<int, StreamSink<SyncCycleReport>> sinks;
  };
  std::shared_ptr<Listeners> m_listeners = std::make_shared<Listeners>();
  std::shared_ptr<ReportingSyncRunner*> m_self = std::make_shared<ReportingSyncRunner*>(this);
};

// Reports sent by a test to every runner it has installed in a scope:
//
//   SyncReports reports;
//   reports.install(scope);   // before syncCycleRunnerProvider is first read
//   reports.send(report);
class SyncReports {
 public:
  void install(ProviderScope& scope) {
    scope.overrideProvider(syncCycleRunnerProvider, [this](ProviderRef&) -> std::unique_ptr<SyncCycleRunner> {
      auto made = std::make_unique<ReportingSyncRunner>();
      m_runners.push_back(made->handle());
      return made;
    });
  }
  void send(const SyncCycleReport& report) {
    for (const auto& weak : m_runners) {
      if (auto runner = weak.lock()) (*runner)->report(report);
    }
  }

 private:
  std::vector<std::weak_ptr<ReportingSyncRunner*>> m_runners;
};

}  // namespace korvane::test
