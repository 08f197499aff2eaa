/*
 * Checks how mergeRevisionSignals turns events from several streams into one running count. A
 * Source keeps the sink of its stream, so a test pushes values, errors or an end by hand, and the
 * Recorder notes what comes out as texts. The sink exists only after the merged stream has been
 * listened to, so a test listens before it drives a source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/database/revision_signals.h"
#include "support/stream_events.h"

using korvane::mergeRevisionSignals;
using korvane::Stream;
using korvane::StreamSink;
using korvane::StreamStateError;
using korvane::Subscription;

namespace {

// A source whose sink the test drives by hand; it records its start and its
// cancellation in a log shared by all sources of a test.
struct Source {
  // Without a log, starts and cancellations go unrecorded.
  explicit Source(std::string n, std::vector<std::string>* l = nullptr) : name(std::move(n)), log(l) {}
  std::string name;
  std::vector<std::string>* log;
  std::shared_ptr<StreamSink<std::string>> sink;

  // The stream keeps a pointer to this object, so a Source must stay in place while it is in use.
  // The tests declare it before the subscription, which is then destroyed first.
  Stream<std::string> stream() {
    return Stream<std::string>([this](const StreamSink<std::string>& s) {
      // The sink arrives as a reference, so a copy is kept for use after this callback returns.
      sink = std::make_shared<StreamSink<std::string>>(s);
      if (log) log->push_back("listen " + name);
      // The returned function is what a cancellation runs.
      return std::function<void()>([this] {
        if (log) log->push_back("cancel " + name);
      });
    });
  }
};

using Recorder = korvane::test::StreamEventLog;

using Events = std::vector<std::string>;

}  // namespace

TEST(RevisionSignals, NothingIsSubscribedBeforeTheListen) {
  Events log;
  Source a{"a", &log};
  auto counter = mergeRevisionSignals({a.stream()});
  EXPECT_TRUE(log.empty());
  Recorder out;
  auto sub = out.listen(counter);
  EXPECT_EQ(log, (Events{"listen a"}));
}

TEST(RevisionSignals, CountsEveryEventOfAnySourceInArrivalOrder) {
  Source a{"a"}, b{"b"}, c{"c"};
  Recorder out;
  auto sub = out.listen(mergeRevisionSignals({a.stream(), b.stream(), c.stream()}));
  // b goes first to show that arrival counts, not the place in the list.
  b.sink->add("x");
  a.sink->add("x");
  a.sink->add("x");  // the same value twice still counts twice
  c.sink->add("y");
  EXPECT_EQ(out.events, (Events{"1", "2", "3", "4"}));
}

TEST(RevisionSignals, ErrorsArePassedOnWithoutMovingTheCounter) {
  Source a{"a"}, b{"b"};
  Recorder out;
  auto sub = out.listen(mergeRevisionSignals({a.stream(), b.stream()}));
  a.sink->add("x");
  b.sink->addError(std::runtime_error("query failed"));
  // Gives 2 and not 3: the error took no number, and its source still counts.
  b.sink->add("x");
  a.sink->add("x");
  EXPECT_EQ(out.events, (Events{"1", "error query failed", "2", "3"}));
}

TEST(RevisionSignals, EndedSourcesAreIgnoredAndTheOutputStaysOpen) {
  Source a{"a"}, b{"b"};
  Recorder out;
  auto sub = out.listen(mergeRevisionSignals({a.stream(), b.stream()}));
  a.sink->add("x");
  a.sink->close();
  b.sink->close();
  EXPECT_EQ(out.events, (Events{"1"}));
  EXPECT_TRUE(sub.isActive());
}

TEST(RevisionSignals, CancelCancelsSourcesInListOrderAndStopsTheCounter) {
  Events log;
  Source a{"a", &log}, b{"b", &log}, c{"c", &log};
  Recorder out;
  auto sub = out.listen(mergeRevisionSignals({a.stream(), b.stream(), c.stream()}));
  a.sink->add("x");
  sub.cancel();
  // The test still holds the sink, so it can push after the cancel; the event must not come out as
  // "2".
  a.sink->add("x");
  EXPECT_EQ(log, (Events{"listen a", "listen b", "listen c", "cancel a", "cancel b", "cancel c"}));
  EXPECT_EQ(out.events, (Events{"1"}));
}

TEST(RevisionSignals, EmptyListNeverEmitsAndCancelsCleanly) {
  Recorder out;
  // The element type is spelled out because an empty list gives nothing to deduce it from.
  auto sub = out.listen(mergeRevisionSignals(std::vector<Stream<int>>{}));
  sub.cancel();
  EXPECT_TRUE(out.events.empty());
  EXPECT_FALSE(sub.isActive());
}

TEST(RevisionSignals, SourcesThatDeliverAtOnceCountFromOne) {
  // Like live queries, which deliver their current result when listened to.
  Recorder out;
  // The values 7, 8, 9 and 10 are four events and come out as 1 to 4: the count ignores what a
  // value is, and nothing is lost while the sources are still being listened to.
  auto sub = out.listen(
      mergeRevisionSignals({Stream<int>::fromValues({7}), Stream<int>::fromValues({8, 9}), Stream<int>::value(10)}));
  EXPECT_EQ(out.events, (Events{"1", "2", "3", "4"}));
}

TEST(RevisionSignals, ASecondListenIsRefused) {
  Source a{"a"};
  auto counter = mergeRevisionSignals({a.stream()});
  Recorder out;
  auto sub = out.listen(counter);
  // The first subscription is still held in sub at this point.
  EXPECT_THROW((void)counter.listen([](const int&) {}), StreamStateError);
}

TEST(RevisionSignals, SourcesOfDifferentRowsMergeThroughTheirTicks) {
  Source names{"names"};
  Stream<std::vector<int>> rows = Stream<std::vector<int>>::value({1, 2});
  Recorder out;
  // Rows of vectors and of strings cannot share one list; asRevisionSource brings both to a common
  // type. The vector arrives at the listen and gives 1, the pushed name gives 2.
  auto sub =
      out.listen(mergeRevisionSignals({korvane::asRevisionSource(rows), korvane::asRevisionSource(names.stream())}));
  names.sink->add("x");
  EXPECT_EQ(out.events, (Events{"1", "2"}));
}
