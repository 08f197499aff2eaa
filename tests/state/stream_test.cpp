/*
 * Drives a stream that takes one listener from both ends and compares what comes out. Probe is the
 * producing end: it counts starts and releases and keeps a copy of its sink, so a test can push
 * events once the stream is running. Log is the listening end and turns events into strings. A
 * test with a probe has to listen before it touches the sink, because the pointer stays null until
 * the producer function has run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/state/stream.h"
#include "support/stream_events.h"

using korvane::Stream;
using korvane::StreamSink;
using korvane::StreamStateError;
using korvane::Subscription;

namespace {

// A producer that records what happens to it and hands its sink out.
struct Probe {
  int starts = 0;
  int stops = 0;
  std::shared_ptr<StreamSink<int>> sink;

  Stream<int> stream() {
    return Stream<int>([this](const StreamSink<int>& s) {
      ++starts;
      // Keeps its own copy of the sink, since the reference is a parameter of this call and the
      // test pushes long after it.
      sink = std::make_shared<StreamSink<int>>(s);
      return std::function<void()>([this] { ++stops; });
    });
  }
};

// Values are written as "data <n>".
struct Log : korvane::test::StreamEventLog {
  Log() : StreamEventLog("data ") {}
};

}  // namespace

TEST(Stream, IsColdUntilListened) {
  Probe probe;
  auto s = probe.stream();
  EXPECT_EQ(probe.starts, 0);
  Log log;
  auto sub = log.listen(s);
  EXPECT_EQ(probe.starts, 1);
  probe.sink->add(7);
  EXPECT_EQ(log.events, (std::vector<std::string>{"data 7"}));
}

TEST(Stream, SecondListenIsRefusedAlsoThroughACopy) {
  Probe probe;
  auto s = probe.stream();
  auto copy = s;
  Log log;
  auto sub = log.listen(s);
  // The copy shares the listened state with the original. The refusal comes before the producer
  // runs, so starts stays at 1.
  EXPECT_THROW((void)copy.listen([](const int&) {}), StreamStateError);
  EXPECT_THROW((void)s.listen([](const int&) {}), StreamStateError);
  EXPECT_EQ(probe.starts, 1);
}

TEST(Stream, ErrorsDoNotEndTheStreamAndDoneIsFinal) {
  Probe probe;
  Log log;
  auto sub = log.listen(probe.stream());
  probe.sink->add(1);
  probe.sink->addError(std::runtime_error("boom"));
  probe.sink->add(2);
  probe.sink->close();
  // Late events are dropped, and a second close neither logs another "done" nor releases the
  // producer again.
  probe.sink->add(3);
  probe.sink->close();
  EXPECT_EQ(log.events, (std::vector<std::string>{"data 1", "error boom", "data 2", "done"}));
  EXPECT_EQ(probe.stops, 1) << "closing releases the producer once";
  sub.cancel();
  EXPECT_EQ(probe.stops, 1);
}

TEST(Stream, CancelIsSynchronousAndIdempotent) {
  Probe probe;
  Log log;
  auto sub = log.listen(probe.stream());
  probe.sink->add(1);
  sub.cancel();
  EXPECT_EQ(probe.stops, 1);
  probe.sink->add(2);
  probe.sink->close();
  sub.cancel();
  EXPECT_EQ(probe.stops, 1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"data 1"})) << "no event after cancel, not even done";
}

TEST(Stream, SubscriptionOutOfScopeCancels) {
  Probe probe;
  Log log;
  {
    auto sub = log.listen(probe.stream());
    // Moving hands over the one release: the moved-from subscription is destroyed in this scope
    // too, yet stops ends at 1, not 2.
    Subscription moved = std::move(sub);
    EXPECT_FALSE(sub.isActive());
    EXPECT_TRUE(moved.isActive());
  }
  EXPECT_EQ(probe.stops, 1);
  probe.sink->add(5);
  EXPECT_TRUE(log.events.empty());
}

TEST(Stream, CancelFromInsideAListenerStopsAtOnce) {
  Probe probe;
  std::vector<int> seen;
  // Declared ahead of listen so that the listener can capture it by reference. The assignment is
  // complete before the first add, so cancel acts on the live subscription.
  Subscription sub;
  sub = probe.stream().listen([&](const int& v) {
    seen.push_back(v);
    sub.cancel();
  });
  probe.sink->add(1);
  probe.sink->add(2);
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_EQ(probe.stops, 1);
}

TEST(Stream, SynchronousProducersAndMap) {
  Log log;
  // A throw in the mapper becomes an error event for that value alone: 1 gives 10, 2 gives the
  // error, and 3 still gives 30.
  auto sub = log.listen(Stream<int>::fromValues({1, 2, 3}).map([](const int& v) {
    if (v == 2) throw std::runtime_error("two");
    return v * 10;
  }));
  EXPECT_EQ(log.events, (std::vector<std::string>{"data 10", "error two", "data 30", "done"}));

  Log single;
  auto sub2 = single.listen(Stream<int>::value(4));
  EXPECT_EQ(single.events, (std::vector<std::string>{"data 4", "done"}));
}

TEST(Stream, CancellingAMappedStreamCancelsItsSource) {
  Probe probe;
  Log log;
  auto sub = log.listen(probe.stream().map([](const int& v) { return v + 1; }));
  probe.sink->add(1);
  sub.cancel();
  EXPECT_EQ(probe.stops, 1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"data 2"}));
}
