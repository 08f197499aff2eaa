#pragma once

// A revision counter over several streams: every event of any source moves
// the counter by one and emits the new value (1, 2, 3, ...). Consumers that
// compute figures from several tables watch the counter and read afresh on
// each value instead of combining the sources' row lists.

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/state/stream.h"

namespace korvane {

// The element of a source whose values are never looked at.
struct RevisionTick {
  bool operator==(const RevisionTick&) const = default;
};

// Erases a stream's element type so that streams of different rows can be
// merged into one counter.
template <typename T>
Stream<RevisionTick> asRevisionSource(const Stream<T>& source) {
  return Stream<RevisionTick>([source](const StreamSink<RevisionTick>& sink) {
    auto sub = std::make_shared<Subscription>(source.listen([sink](const T&) { sink.add(RevisionTick{}); },
                                                            [sink](std::exception_ptr e) { sink.addError(e); },
                                                            [sink] { sink.close(); }));
    return std::function<void()>([sub] { sub->cancel(); });
  });
}

// Sources are subscribed in list order when the result is listened to; their
// errors are passed on without moving the counter and their ends are ignored,
// so the counter never ends by itself. Cancelling the result cancels the
// sources one by one in list order.
template <typename T>
Stream<int> mergeRevisionSignals(std::vector<Stream<T>> sources) {
  return Stream<int>([sources = std::move(sources)](const StreamSink<int>& sink) {
    struct State {
      int counter = 0;
      std::vector<Subscription> subscriptions;
    };
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    state->subscriptions.reserve(sources.size());
    for (const auto& source : sources) {
      if (!sink.isActive()) break;  // the listener cancelled during an earlier source's first event
      state->subscriptions.push_back(source.listen(
          [sink, weak](const T&) {
            if (auto s = weak.lock()) sink.add(++s->counter);
          },
          [sink](std::exception_ptr e) { sink.addError(std::move(e)); }, [] {}));
    }
    return std::function<void()>([state] {
      // Moved out first, so that a cancellation that re-enters sees an empty list.
      auto subscriptions = std::move(state->subscriptions);
      state->subscriptions.clear();
      for (auto& subscription : subscriptions) subscription.cancel();
    });
  });
}

template <typename T>
Stream<int> mergeRevisionSignals(std::initializer_list<Stream<T>> sources) {
  return mergeRevisionSignals(std::vector<Stream<T>>(sources));
}

}  // namespace korvane
