#pragma once

// The second step of a two-step asynchronous operation (a read, then a write
// that depends on it), started on the UI thread once the first step has
// finished, so that it may submit new work as any UI code does:
//
//   return thenOnUiThread(repository.getByProject(id), [&repository](std::vector<Workshop> live) {
//     check(live);
//     return repository.addWorkshop(workshop);
//   });
//
// A failure of the first step, or a throw from `next`, becomes the failure of
// the returned future, and `next` does not run after a failed first step. The
// chain does not depend on the caller staying alive: it is watched from the
// application object.

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace korvane {

namespace detail {

// Copies the outcome of `from` into `promise` once `from` has finished.
inline void forwardOutcome(QFuture<void> from, std::shared_ptr<QPromise<void>> promise) {
  auto* watcher = new QFutureWatcher<void>(QCoreApplication::instance());
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, promise] {
    watcher->deleteLater();
    try {
      watcher->future().waitForFinished();
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  watcher->setFuture(from);
}

}  // namespace detail

template <typename T, typename F>
QFuture<void> thenOnUiThread(QFuture<T> first, F next) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> outcome = promise->future();
  auto* watcher = new QFutureWatcher<T>(QCoreApplication::instance());
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [watcher, promise, next = std::move(next)]() mutable {
                     watcher->deleteLater();
                     QFuture<void> second;
                     try {
                       if constexpr (std::is_void_v<T>) {
                         watcher->future().waitForFinished();
                         second = next();
                       } else {
                         second = next(watcher->future().result());
                       }
                     } catch (...) {
                       promise->setException(std::current_exception());
                       promise->finish();
                       return;
                     }
                     detail::forwardOutcome(second, promise);
                   });
  watcher->setFuture(first);
  return outcome;
}

}  // namespace korvane
