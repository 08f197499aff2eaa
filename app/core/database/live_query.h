#pragma once

// A query that runs again whenever a committed transaction wrote one of the
// tables it reads. Lives on the UI thread: the read runs as a job on the
// worker, its result (or error) is emitted here. A change that arrives while
// a read is running makes one more read after it, so the last emission
// always reflects the last commit.

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "core/database/table_set.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

template <typename T>
class LiveQuery : public std::enable_shared_from_this<LiveQuery<T>> {
 public:
  using Runner = std::function<QFuture<T>()>;

  LiveQuery(QObject* announcer, TableSet tables, Runner runner, StreamSink<T> sink)
      : m_announcer(announcer), m_tables(tables), m_runner(std::move(runner)), m_sink(std::move(sink)) {}
  ~LiveQuery() { stop(); }

  template <typename Signal>
  void start(Signal tablesChanged) {
    std::weak_ptr<LiveQuery> weak = this->shared_from_this();
    if (m_announcer) {
      auto* sender = static_cast<typename QtPrivate::FunctionPointer<Signal>::Object*>(m_announcer.data());
      m_connection = QObject::connect(sender, tablesChanged, sender, [weak](TableSet changed) {
        if (auto self = weak.lock()) self->onChanged(changed);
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
  }

 private:
  void onChanged(TableSet changed) {
    if (changed.intersects(m_tables)) runQuery();
  }

  void runQuery() {
    if (m_stopped) return;
    if (m_running) {
      m_dirty = true;
      return;
    }
    m_running = true;
    m_dirty = false;
    QFuture<T> future = m_runner();
    if (m_watcher) m_watcher->deleteLater();
    m_watcher = new QFutureWatcher<T>();
    std::weak_ptr<LiveQuery> weak = this->shared_from_this();
    QObject::connect(m_watcher, &QFutureWatcherBase::finished, m_watcher, [weak, future] {
      if (auto self = weak.lock()) self->finished(future);
    });
    m_watcher->setFuture(future);
  }

  void finished(QFuture<T> future) {
    m_running = false;
    if (m_stopped) return;
    std::exception_ptr failure;
    try {
      T value = future.result();
      m_sink.add(value);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) m_sink.addError(failure);
    if (m_dirty) runQuery();
  }

  QPointer<QObject> m_announcer;
  TableSet m_tables;
  Runner m_runner;
  StreamSink<T> m_sink;
  QMetaObject::Connection m_connection;
  QFutureWatcher<T>* m_watcher = nullptr;
  bool m_running = false;
  bool m_dirty = false;
  bool m_stopped = false;
};

}  // namespace korvane
