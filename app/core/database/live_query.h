#pragma once

// A query that runs again whenever a committed transaction changed what it
// reads. Lives on the UI thread: the read runs as a job on the worker, its
// result (or error) is emitted here.
//
// Each read learns the number of the last commit it saw, so a change that
// the read already saw (or that touched other tables, or other projects'
// rows) makes no read. When the reads run is the RereadSchedule's to say: a
// change after a quiet spell is read at once, changes that follow each other
// closely (a sync writing page after page) are read together, spaced by a
// few times what the last read cost on the worker, and the last emission
// always reflects the last commit.

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/database/database_changes.h"
#include "core/database/reread_schedule.h"
#include "core/state/stream.h"

namespace korvane {

// What a live read returns: its value, the last commit it saw, and how long
// it took on the worker.
template <typename T>
struct LiveRead {
  T value;
  quint64 commit = 0;
  std::chrono::nanoseconds took{0};
};

template <typename T>
class LiveQuery : public std::enable_shared_from_this<LiveQuery<T>> {
 public:
  using Runner = std::function<QFuture<LiveRead<T>>()>;
  // The last commit after `seen` that changed what the query reads; 0 for none.
  using Relevance = std::function<quint64(const DatabaseChanges& changes, quint64 seen)>;

  LiveQuery(QObject* announcer, Relevance relevance, Runner runner, StreamSink<T> sink)
      : m_announcer(announcer),
        m_relevance(std::move(relevance)),
        m_runner(std::move(runner)),
        m_sink(std::move(sink)) {}
  ~LiveQuery() { stop(); }

  template <typename Signal>
  void start(Signal changed) {
    std::weak_ptr<LiveQuery> weak = this->shared_from_this();
    if (m_announcer) {
      auto* sender = static_cast<typename QtPrivate::FunctionPointer<Signal>::Object*>(m_announcer.data());
      m_connection = QObject::connect(sender, changed, sender, [weak](const DatabaseChangesPtr& changes) {
        if (auto self = weak.lock()) self->onChanged(*changes);
      });
    }
    runQuery();
  }

  void stop() {
    m_stopped = true;
    QObject::disconnect(m_connection);
    if (m_watcher) {
      m_watcher->disconnect();
      m_watcher->deleteLater();
      m_watcher = nullptr;
    }
    if (m_timer) {
      m_timer->stop();
      m_timer->deleteLater();
      m_timer = nullptr;
    }
  }

 private:
  void onChanged(const DatabaseChanges& changes) {
    const quint64 commit = m_relevance(changes, m_seen);
    if (commit == 0) return;
    m_wanted = std::max(m_wanted, commit);
    follow(m_schedule.changed());
  }

  void follow(RereadSchedule::Next next) {
    if (m_stopped) return;
    switch (next.kind) {
      case RereadSchedule::Next::Kind::nothing:
        return;
      case RereadSchedule::Next::Kind::readNow:
        runQuery();
        return;
      case RereadSchedule::Next::Kind::readLater:
        if (!m_timer) {
          m_timer = new QTimer;
          m_timer->setSingleShot(true);
          std::weak_ptr<LiveQuery> weak = this->shared_from_this();
          QObject::connect(m_timer, &QTimer::timeout, m_timer, [weak] {
            if (auto self = weak.lock()) self->runQuery();
          });
        }
        m_timer->start(int(next.wait.count()));
        return;
    }
  }

  void runQuery() {
    if (m_stopped || m_schedule.running()) return;
    m_schedule.started();
    QFuture<LiveRead<T>> future = m_runner();
    if (m_watcher) m_watcher->deleteLater();
    m_watcher = new QFutureWatcher<LiveRead<T>>();
    std::weak_ptr<LiveQuery> weak = this->shared_from_this();
    QObject::connect(m_watcher, &QFutureWatcherBase::finished, m_watcher, [weak, future] {
      if (auto self = weak.lock()) self->finished(future);
    });
    m_watcher->setFuture(future);
  }

  void finished(QFuture<LiveRead<T>> future) {
    if (m_stopped) return;
    std::optional<LiveRead<T>> read;
    std::exception_ptr failure;
    try {
      read = future.result();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      const auto next = m_schedule.failed();
      m_sink.addError(failure);
      follow(next);
      return;
    }
    m_seen = std::max(m_seen, read->commit);
    const auto next = m_schedule.succeeded(read->took, m_wanted > m_seen);
    m_sink.add(read->value);
    follow(next);
  }

  QPointer<QObject> m_announcer;
  Relevance m_relevance;
  Runner m_runner;
  StreamSink<T> m_sink;
  QMetaObject::Connection m_connection;
  QFutureWatcher<LiveRead<T>>* m_watcher = nullptr;
  QTimer* m_timer = nullptr;
  RereadSchedule m_schedule;
  bool m_stopped = false;
  quint64 m_seen = 0;    // the last commit a read saw
  quint64 m_wanted = 0;  // the last commit that changed what it reads
};

}  // namespace korvane
