#include "core/state/form_submit_notifier.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>

#include <memory>

#include "core/utils/futures.h"

namespace korvane {

QFuture<void> FormSubmitNotifier::submit(const std::function<QFuture<void>()>& start) {
  setState(SubmitState::loading());
  QFuture<void> work;
  try {
    work = start();
  } catch (...) {
    work = failedFuture<void>(std::current_exception());
  }

  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> outcome = promise->future();
  QPointer<FormSubmitNotifier> self(this);
  // Watched from the application object, not from this notifier: the outcome
  // must still be delivered when no form holds the notifier any more.
  auto* watcher = new QFutureWatcher<void>(QCoreApplication::instance());
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, promise, self] {
    watcher->deleteLater();
    std::exception_ptr error;
    try {
      watcher->future().waitForFinished();
    } catch (...) {
      error = std::current_exception();
    }
    if (self) self->setState(error ? SubmitState::error(error) : SubmitState::data({}));
    if (error) promise->setException(error);
    promise->finish();
  });
  watcher->setFuture(work);
  return outcome;
}

}  // namespace korvane
