#pragma once

// The state of a form's submissions: data (nothing) at first, loading while a
// submission runs, then data or the error it failed with. A form watches it
// to disable itself while saving and reads the error after a failure.
//
//   QFuture<void> MyFormNotifier::submitAdd(const Input& in) {
//     return submit([this, in] { return m_scope.read(addUsecaseProvider).call(in); });
//   }
//
// The returned future finishes when the work has: it fails with the work's
// failure (so that runModalSave shows it) and succeeds exactly when no error
// was captured. It finishes even when the notifier is destroyed meanwhile; the
// outcome is then not stored.

#include <QFuture>

#include <functional>
#include <variant>

#include "core/state/async_value.h"
#include "core/state/notifier.h"

namespace korvane {

using SubmitState = AsyncValue<std::monostate>;

class FormSubmitNotifier : public Notifier<SubmitState> {
 public:
  explicit FormSubmitNotifier(QObject* parent = nullptr) : Notifier(SubmitState::data({}), parent) {}

 protected:
  // start() begins the work; a throw from it counts as the work's failure.
  QFuture<void> submit(const std::function<QFuture<void>()>& start);
};

}  // namespace korvane
