#pragma once

// Futures that are finished from the start: a value at hand, or a failure
// found before any work was started (a refused input).

#include <QFuture>
#include <QPromise>

#include <exception>
#include <utility>

namespace korvane {

template <typename T>
QFuture<T> failedFuture(std::exception_ptr error) {
  QPromise<T> promise;
  QFuture<T> future = promise.future();
  promise.start();
  promise.setException(std::move(error));
  promise.finish();
  return future;
}

template <typename T, typename E>
QFuture<T> failedFuture(E error) {
  return failedFuture<T>(std::make_exception_ptr(std::move(error)));
}

}  // namespace korvane
