#pragma once

// Runs a callback when a future has finished, on the UI thread, unless the
// context object was destroyed first. Use it where a page or form waits for
// a modal, a confirmation or a save and may itself be gone by then:
//
//   whenFinished(this, ConfirmDialogService::confirm(this, "حذف هذه الدفعة؟"),
//                [this](QFuture<bool> answer) { if (answer.result()) remove(); });
//
// Qt 6.4's QFuture::then(context, ...) asserts when the context dies before
// the future finishes, so it must not be used for this.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace korvane {

template <typename T, typename F>
void whenFinished(QObject* context, const QFuture<T>& future, F&& callback) {
  if (context == nullptr) return;
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                   [watcher, callback = std::forward<F>(callback)]() mutable {
                     QFuture<T> done = watcher->future();
                     watcher->deleteLater();
                     callback(done);
                   });
  watcher->setFuture(future);
}

}  // namespace korvane
