// currentValueOf: the current value of a live value as a future, at once when
// it has one, after its first answer while it loads, and its error as the
// future's failure.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/state/stream_first.h"
#include "shared_providers/stream_value.h"

using namespace korvane;

namespace {

// A live value over a stream whose events the test sends.
struct LiveInt {
  std::shared_ptr<StreamSink<int>> sink;
  std::shared_ptr<StreamValue<int>> value;

  LiveInt() {
    value = std::make_shared<StreamValue<int>>(Stream<int>([this](const StreamSink<int>& s) {
      sink = std::make_shared<StreamSink<int>>(s);
      return std::function<void()>([] {});
    }));
  }
};

std::string failureOf(QFuture<int> future) {
  try {
    future.waitForFinished();
    static_cast<void>(future.result());
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace

TEST(CurrentValueOf, SettlesByTheStateOfTheValue) {
  const struct Case {
    const char* name;
    std::function<void(StreamSink<int>&)> before;  // events before the call
    std::function<void(StreamSink<int>&)> after;   // events after it
    bool finishedAtOnce;
    int value;
    std::string failure;
  } cases[] = {
      {"a value now", [](StreamSink<int>& s) { s.add(7); }, [](StreamSink<int>&) {}, true, 7, ""},
      {"loading, then a value", [](StreamSink<int>&) {}, [](StreamSink<int>& s) { s.add(9); }, false, 9, ""},
      {"an error now", [](StreamSink<int>& s) { s.addError(std::runtime_error("boom")); }, [](StreamSink<int>&) {},
       true, 0, "boom"},
      {"loading, then an error", [](StreamSink<int>&) {},
       [](StreamSink<int>& s) { s.addError(std::runtime_error("late")); }, false, 0, "late"},
      {"a value, and later ones are not waited for", [](StreamSink<int>& s) { s.add(1); },
       [](StreamSink<int>& s) { s.add(2); }, true, 1, ""},
  };
  for (const Case& c : cases) {
    LiveInt live;
    ASSERT_TRUE(live.sink) << c.name;
    c.before(*live.sink);
    QFuture<int> future = currentValueOf(live.value);
    EXPECT_EQ(future.isFinished(), c.finishedAtOnce) << c.name;
    c.after(*live.sink);
    ASSERT_TRUE(future.isFinished()) << c.name;
    EXPECT_EQ(failureOf(future), c.failure) << c.name;
    if (c.failure.empty()) {
      EXPECT_EQ(future.result(), c.value) << c.name;
    }
  }
}
