#pragma once

// A query that runs again whenever a committed transaction changed what it
// reads. Lives on the UI thread: the read runs as a job on the worker, its
// result (or error) is emitted here.
//
// Each read learns the number of the last commit it saw, so a change that
// the read already saw (or that touched other tables, or other projects'
// rows) makes no read. A change that arrives while a read runs makes one
// more read after it, so the last emission always reflects the last commit.
// When changes keep coming while it reads (a sync writing page after page),
// the next read waits a few times what the last one cost on the worker: a
// list that is dear to read takes only a small share of the worker from the
// writes. A change after a quiet spell is read at once.

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "core/database/database_changes.h"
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

// A pause between reads of at least kLiveReadSpacing times the last read's
// cost while changes keep arriving during the reads.
inline constexpr int kLiveReadSpacing = 4;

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
  using Clock = std::chrono::steady_clock;

  void onChanged(const DatabaseChanges& changes) {
    const quint64 commit = m_relevance(changes, m_seen);
    if (commit == 0) return;
    m_wanted = std::max(m_wanted, commit);
    // A read running or waiting reads this change too (or makes one more).
    if (m_running || (m_timer && m_timer->isActive())) return;
    runQuery();
  }

  // The next read, after a change that came while the last one ran: spaced
  // from it, so that a stream of commits does not keep the worker reading.
  void readAgainSpaced() {
    if (m_stopped || m_running || (m_timer && m_timer->isActive())) return;
    const auto due = m_lastFinished + m_lastCost * kLiveReadSpacing;
    const auto now = Clock::now();
    if (due <= now) {
      runQuery();
      return;
    }
    if (!m_timer) {
      m_timer = new QTimer;
      m_timer->setSingleShot(true);
      std::weak_ptr<LiveQuery> weak = this->shared_from_this();
      QObject::connect(m_timer, &QTimer::timeout, m_timer, [weak] {
        if (auto self = weak.lock()) self->runQuery();
      });
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    m_timer->start(int(std::max<std::chrono::milliseconds::rep>(1, wait.count())));
  }

  void runQuery() {
    if (m_stopped || m_running) return;
    m_running = true;
    m_startedFor = m_wanted;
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
    m_running = false;
    m_lastFinished = Clock::now();
    if (m_stopped) return;
    std::exception_ptr failure;
    try {
      LiveRead<T> read = future.result();
      m_seen = std::max(m_seen, read.commit);
      m_lastCost = read.took;
      m_sink.add(read.value);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) m_sink.addError(failure);
    // A failed read is tried again only for a change that came while it ran.
    if (failure ? m_wanted > m_startedFor : m_wanted > m_seen) readAgainSpaced();
  }

  QPointer<QObject> m_announcer;
  Relevance m_relevance;
  Runner m_runner;
  StreamSink<T> m_sink;
  QMetaObject::Connection m_connection;
  QFutureWatcher<LiveRead<T>>* m_watcher = nullptr;
  QTimer* m_timer = nullptr;
  bool m_running = false;
  bool m_stopped = false;
  quint64 m_seen = 0;    // the last commit a read saw
  quint64 m_wanted = 0;  // the last commit that changed what it reads
  quint64 m_startedFor = 0;
  Clock::time_point m_lastFinished{};
  std::chrono::nanoseconds m_lastCost{0};
};

}  // namespace korvane
