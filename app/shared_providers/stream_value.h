#pragma once

// A notifier over a stream: loading until the first event, then the latest
// value or error (an error keeps the value before it). This is how a provider
// of a live query is watched by widgets.

#include <utility>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/stream.h"

namespace korvane {

template <typename T>
class StreamValue : public Notifier<AsyncValue<T>> {
 public:
  explicit StreamValue(Stream<T> source) {
    m_subscription = source.listen([this](const T& v) { this->setState(AsyncValue<T>::data(v)); },
                                   [this](std::exception_ptr e) { this->setState(this->state().toError(e)); });
  }

 private:
  Subscription m_subscription;
};

}  // namespace korvane
