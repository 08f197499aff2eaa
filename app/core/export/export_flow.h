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

namespace detail {
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise) {
  try {
    promise->addResult(co_await task);
  } catch (...) {
    promise->setException(std::current_exception());
  }
  promise->finish();
}
}  // namespace detail

// Starts the flow at once and hands back its outcome as a future.
template <typename T>
QFuture<T> startFlow(QCoro::Task<T> task) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  // The coroutine keeps itself alive until it ends.
  detail::settle(std::move(task), std::move(promise));
  return future;
}

}  // namespace korvane
