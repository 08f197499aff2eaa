#pragma once

// A stream whose values are those of another passed through a function;
// errors and done pass unchanged, and cancelling cancels the source.

#include <type_traits>
#include <utility>

#include "core/state/stream.h"

namespace korvane {

template <typename T, typename F, typename R = std::invoke_result_t<F&, const T&>>
Stream<R> mapStream(Stream<T> source, F convert) {
  return Stream<R>([source = std::move(source), convert = std::move(convert)](const StreamSink<R>& sink) mutable {
    auto subscription = std::make_shared<Subscription>(
        source.listen([sink, convert](const T& value) { sink.add(convert(value)); },
                      [sink](std::exception_ptr error) { sink.addError(std::move(error)); }, [sink] { sink.close(); }));
    return std::function<void()>([subscription] { subscription->cancel(); });
  });
}

}  // namespace korvane
