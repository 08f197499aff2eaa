#pragma once

// A value computed again from scratch on every revision of its inputs (a
// counter notifier such as the project-totals revision). While a computation
// runs the previous value stays available; a result that a later revision
// has overtaken is dropped; a failure becomes the error state until the next
// revision computes again.

#include <QFuture>
#include <QFutureWatcher>

#include <functional>
#include <memory>
#include <utility>

#include "core/state/async_value.h"
#include "core/state/notifier.h"

namespace korvane {

template <typename T>
class RecomputedValue : public Notifier<AsyncValue<T>> {
 public:
  using Revision = Notifier<AsyncValue<int>>;

  RecomputedValue(std::shared_ptr<Revision> revision, std::function<QFuture<T>()> compute)
      : m_revision(std::move(revision)), m_compute(std::move(compute)) {
    QObject::connect(m_revision.get(), &NotifierBase::changed, this, [this] { onRevision(); });
    onRevision();
  }

 private:
  void onRevision() {
    const AsyncValue<int>& revision = m_revision->state();
    if (revision.hasError()) {
      ++m_sequence;
      this->setState(this->state().toError(revision.error()));
      return;
    }
    if (revision.isLoading() || !revision.hasValue()) return;
    const int sequence = ++m_sequence;
    this->setState(this->state().toLoading());
    QFuture<T> running;
    try {
      running = m_compute();
    } catch (...) {
      this->setState(this->state().toError(std::current_exception()));
      return;
    }
    auto* watcher = new QFutureWatcher<T>(this);
    QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, sequence] {
      watcher->deleteLater();
      if (sequence != m_sequence) return;  // a later revision is being computed
      try {
        this->setState(AsyncValue<T>::data(watcher->future().result()));
      } catch (...) {
        this->setState(this->state().toError(std::current_exception()));
      }
    });
    watcher->setFuture(running);
  }

  std::shared_ptr<Revision> m_revision;
  std::function<QFuture<T>()> m_compute;
  int m_sequence = 0;
};

}  // namespace korvane
