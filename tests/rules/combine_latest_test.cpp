/*
 * Checks how combineLatestStreams joins the newest value of two sources, by driving both sources
 * by hand and comparing what comes out. Listening to a Probe's stream stores its sink, so a test
 * has to listen to the combined stream before it can push values, errors or an end through that
 * sink. Both probes of a test write into one journal, which makes the relative order of listens
 * and cancels visible. StreamEventLog turns outputs and errors into strings that are compared with
 * the expected list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/state/combine_latest.h"
#include "support/stream_events.h"

using namespace korvane;

namespace {

// A source that records its listens and cancels and hands its sink out.
template <typename T>
struct Probe {
  // Borrowed, and written to on cancel as well as on listen, so it must outlive the stream and its
  // subscription.
  std::vector<std::string>* journal;
  std::string name;
  // Null until the stream is listened to; then a copy of the sink, which stays callable after the
  // listen call has returned and even after a cancel.
  std::shared_ptr<StreamSink<T>> sink;

  // Both lambdas capture this, so the Probe must not move or die while the stream or its
  // subscription is in use.
  Stream<T> stream() {
    return Stream<T>([this](const StreamSink<T>& s) {
      journal->push_back("listen " + name);
      sink = std::make_shared<StreamSink<T>>(s);
      return std::function<void()>([this] { journal->push_back("cancel " + name); });
    });
  }
};

using Output = korvane::test::StreamEventLog;

std::string pair(int a, const std::string& b) { return std::to_string(a) + "+" + b; }

// The member order matters: the probes take the address of journal, and combined is built from the
// streams of both probes. A copied Fixture would still point into the one it was copied from.
struct Fixture {
  std::vector<std::string> journal;
  Probe<int> first{&journal, "first", nullptr};
  Probe<std::string> second{&journal, "second", nullptr};
  Stream<std::string> combined = combineLatestStreams(first.stream(), second.stream(), pair);
  Output out;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST(CombineLatestStreams, SubscribesNothingUntilListenedThenFirstBeforeSecond) {
  Fixture f;
  EXPECT_TRUE(f.journal.empty());
  auto sub = f.out.listen(f.combined);
  EXPECT_EQ(f.journal, (Strings{"listen first", "listen second"}));
  // The combined stream takes a single listener; a second listen throws while the first
  // subscription is held.
  EXPECT_THROW((void)f.combined.listen([](const std::string&) {}), StreamStateError);
}

TEST(CombineLatestStreams, EventsGiveOneOutputEachOnceBothSidesHaveAValue) {
  // Each step: which source emits what, and the outputs seen after it.
  const struct {
    const char* source;
    int number;
    const char* text;
    Strings outputsSoFar;
  } steps[] = {
      {"first", 1, "", {}},
      {"first", 2, "", {}},
      // The first pair uses the latest earlier value, not a lost one.
      {"second", 0, "v", {"2+v"}},
      {"second", 0, "w", {"2+v", "2+w"}},
      {"first", 3, "", {"2+v", "2+w", "3+w"}},
      // An equal value is still an event.
      {"first", 3, "", {"2+v", "2+w", "3+w", "3+w"}},
  };
  // One fixture serves the whole table, so each row builds on the values left by the rows before
  // it.
  Fixture f;
  auto sub = f.out.listen(f.combined);
  for (const auto& step : steps) {
    if (std::string(step.source) == "first") {
      f.first.sink->add(step.number);
    } else {
      f.second.sink->add(step.text);
    }
    // Compared right after add(), so the output has to arrive within that call.
    EXPECT_EQ(f.out.events, step.outputsSoFar) << step.source << " " << step.number << step.text;
  }
}

TEST(CombineLatestStreams, ErrorsArePassedOnAndKeepTheLastGoodValues) {
  Fixture f;
  auto sub = f.out.listen(f.combined);
  f.first.sink->add(1);
  f.second.sink->add("a");
  f.second.sink->addError(std::runtime_error("boom"));
  // The "a" from before the error is still there, so 2 gives "2+a"; in the same way "b" later
  // meets the 2.
  f.first.sink->add(2);
  f.first.sink->addError(std::runtime_error("bang"));
  f.second.sink->add("b");
  EXPECT_EQ(f.out.events, (Strings{"1+a", "error boom", "2+a", "error bang", "2+b"}));
  EXPECT_TRUE(sub.isActive());
}

TEST(CombineLatestStreams, EndsOfSourcesAreNotPassedOnAndCancelStopsBoth) {
  Fixture f;
  auto sub = f.out.listen(f.combined);
  f.first.sink->add(1);
  f.first.sink->close();
  // The first source has ended, yet its last value 1 still pairs with "a" and "b".
  f.second.sink->add("a");
  f.second.sink->add("b");
  EXPECT_EQ(f.out.events, (Strings{"1+a", "1+b"}));
  f.second.sink->close();
  EXPECT_EQ(f.out.events, (Strings{"1+a", "1+b"}));  // no done

  Fixture g;
  auto running = g.out.listen(g.combined);
  g.first.sink->add(1);
  running.cancel();
  EXPECT_EQ(g.journal, (Strings{"listen first", "listen second", "cancel first", "cancel second"}));
  // The probe's own copy of the sink still accepts the call. With 1 already held, "late" would
  // give "1+late" if the cancel had not taken effect.
  g.second.sink->add("late");
  EXPECT_TRUE(g.out.events.empty());
}

TEST(CombineLatestStreams, SourcesThatEmitWhileBeingListenedTo) {
  // The 7 is emitted before the second source is listened to, so it must be kept for "x" and "y"
  // to meet it.
  auto combined = combineLatestStreams(Stream<int>::value(7), Stream<std::string>::fromValues({"x", "y"}), pair);
  Output out;
  auto sub = out.listen(combined);
  EXPECT_EQ(out.events, (Strings{"7+x", "7+y"}));
}

TEST(CombineLatestStreams, ListenerMayCancelFromInsideAnOutput) {
  Fixture f;
  // Declared ahead of listen() so that the callback can refer to it. The probes emit nothing while
  // being listened to, so it is assigned before the first output.
  Subscription sub;
  std::vector<std::string> seen;
  sub = f.combined.listen([&](const std::string& v) {
    seen.push_back(v);
    sub.cancel();
  });
  f.first.sink->add(1);
  f.second.sink->add("a");
  f.second.sink->add("b");
  f.first.sink->add(2);
  EXPECT_EQ(seen, (Strings{"1+a"}));
  EXPECT_EQ(f.journal, (Strings{"listen first", "listen second", "cancel first", "cancel second"}));
}

TEST(CombineLatestStreams, AThrowingCombineIsNotCaught) {
  std::vector<std::string> journal;
  Probe<int> first{&journal, "first", nullptr};
  Probe<int> second{&journal, "second", nullptr};
  // 10 and 0 make the combine throw straight through add() to the caller, past the error handler.
  // The stream goes on working: the following 5 gives 10 / 5 = 2.
  auto combined = combineLatestStreams(first.stream(), second.stream(), [](int a, int b) -> int {
    if (b == 0) throw std::domain_error("division by zero");
    return a / b;
  });
  std::vector<int> seen;
  bool errorSeen = false;
  auto sub = combined.listen([&](const int& v) { seen.push_back(v); }, [&](std::exception_ptr) { errorSeen = true; });
  first.sink->add(10);
  EXPECT_THROW(second.sink->add(0), std::domain_error);
  second.sink->add(5);
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_FALSE(errorSeen);
}
