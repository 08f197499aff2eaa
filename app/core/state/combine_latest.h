#pragma once

// Joins two live streams into one that carries a value computed from the
// latest value of each (the live settlement of a workshop is computed from
// its contract items and its payments this way).

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/state/stream.h"

namespace korvane {

// Both sources are subscribed, first then second, only when the result is
// listened to. Once both have delivered a value, every data event of either
// gives exactly one output, combine(latest first, latest second); values
// that arrive before that are remembered, not lost. Errors of either source
// are passed on and change nothing stored. The end of a source is not passed
// on: the result stays open and goes on with the source that is still open.
// Cancelling the result cancels the first subscription, then the second, and
// forgets the stored values. An exception thrown by combine is not caught
// here; it reaches whoever delivered the source event.
template <typename A, typename B, typename F, typename R = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>>
Stream<R> combineLatestStreams(Stream<A> first, Stream<B> second, F combine) {
  return Stream<R>(
      [first = std::move(first), second = std::move(second), combine = std::move(combine)](const StreamSink<R>& sink) {
        struct State {
          std::optional<A> latestFirst;
          std::optional<B> latestSecond;
          Subscription firstSubscription;
          Subscription secondSubscription;
          F combine;
          explicit State(F fn) : combine(std::move(fn)) {}
        };
        auto state = std::make_shared<State>(combine);
        std::weak_ptr<State> weak = state;

        const auto emitLatest = [sink](State& s) {
          if (!s.latestFirst || !s.latestSecond) return;
          sink.add(s.combine(*s.latestFirst, *s.latestSecond));
        };
        const auto passError = [sink](std::exception_ptr e) { sink.addError(std::move(e)); };

        state->firstSubscription = first.listen(
            [weak, emitLatest](const A& value) {
              // Held for the whole event, so a cancel from inside combine or the
              // listener cannot free the state under us.
              if (auto s = weak.lock()) {
                s->latestFirst = value;
                emitLatest(*s);
              }
            },
            passError, [] {});
        state->secondSubscription = second.listen(
            [weak, emitLatest](const B& value) {
              if (auto s = weak.lock()) {
                s->latestSecond = value;
                emitLatest(*s);
              }
            },
            passError, [] {});

        return std::function<void()>([state] {
          // Moved out before cancelling, so that a cancel that re-enters finds nothing left.
          Subscription firstSubscription = std::move(state->firstSubscription);
          Subscription secondSubscription = std::move(state->secondSubscription);
          firstSubscription.cancel();
          secondSubscription.cancel();
          state->latestFirst.reset();
          state->latestSecond.reset();
        });
      });
}

}  // namespace korvane
