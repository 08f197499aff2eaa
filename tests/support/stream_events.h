#pragma once

// Listens to a stream and writes down every event as text, in order: the
// value (after an optional prefix), "error <what>" and "done".
//
//   StreamEventLog log;
//   auto sub = log.listen(stream);
//   EXPECT_EQ(log.events, (std::vector<std::string>{"1", "error boom", "done"}));

#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/state/stream.h"

namespace korvane::test {

struct StreamEventLog {
  explicit StreamEventLog(std::string dataPrefix = {}) : prefix(std::move(dataPrefix)) {}

  template <typename T>
  Subscription listen(const Stream<T>& stream) {
    return stream.listen([this](const T& v) { events.push_back(prefix + text(v)); },
                         [this](std::exception_ptr e) {
                           try {
                             std::rethrow_exception(e);
                           } catch (const std::exception& ex) {
                             events.push_back(std::string("error ") + ex.what());
                           }
                         },
                         [this] { events.push_back("done"); });
  }

  std::string prefix;
  std::vector<std::string> events;

 private:
  template <typename T>
  static std::string text(const T& v) {
    if constexpr (std::is_arithmetic_v<T>)
      return std::to_string(v);
    else
      return std::string(v);
  }
};

}  // namespace korvane::test
