#pragma once

// What the export services share: running a coroutine as a future that a
// screen can wait on with whenFinished, and whether the screen that asked
// for an export is still shown.

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <exception>
#include <memory>

#include <qcoro/qcorotask.h>

namespace korvane {

// A screen that was closed or hidden gets no toast and no outcome.
inline bool isStillShown(const QPointer<QWidget>& context) { return context && context->isVisible(); }

// Coroutines of the export flows take their inputs as one heap job passed
// by plain pointer and owned inside: g++ 12 may destroy by-value coroutine
// parameters of class type twice.

namespace detail {
template <typename T>
struct Flow {
  QCoro::Task<T> task;
  QPromise<T> promise;
};

template <typename T>
QCoro::Task<> settle(Flow<T>* raw) {
  const std::unique_ptr<Flow<T>> flow(raw);
  try {
    flow->promise.addResult(co_await flow->task);
  } catch (...) {
    flow->promise.setException(std::current_exception());
  }
  flow->promise.finish();
}
}  // namespace detail

// Starts the flow at once and hands back its outcome as a future.
template <typename T>
QFuture<T> startFlow(QCoro::Task<T> task) {
  auto* flow = new detail::Flow<T>{std::move(task), QPromise<T>()};
  flow->promise.start();
  QFuture<T> future = flow->promise.future();
  // The coroutine keeps itself alive until it ends.
  detail::settle(flow);
  return future;
}

}  // namespace korvane
