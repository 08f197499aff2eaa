// When a reader that follows the commits reads again, on a clock the test
// sets: each case is a story of news, reads and their costs, with what the
// schedule says at each step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/database/reread_schedule.h"

namespace korvane::test {
namespace {

using Next = RereadSchedule::Next;
using std::chrono::milliseconds;

// Each value stands for one call on the schedule: changed(), started(), succeeded() or failed().
enum class Event { change, start, succeed, fail };

struct Step {
  // Counted from the start of the story, not from the step before.
  int atMs;
  Event event;
  Next expected = Next::nothing();  // what a change, success or failure says
  // Handed to succeeded() as it stands, not measured. The stories keep it equal to the time since
  // the start step: start(1000) and succeed(1050, 50, ...).
  int costMs = 0;                   // of a success
  bool more = false;                // news a success did not see
};

Step change(int at, Next expected) { return {at, Event::change, expected}; }
// started() gives no answer, so expected keeps its default and the loop does not compare it.
Step start(int at) { return {at, Event::start}; }
Step succeed(int at, int cost, bool more, Next expected) { return {at, Event::succeed, expected, cost, more}; }
Step fail(int at, Next expected) { return {at, Event::fail, expected}; }

Next now() { return Next::readNow(); }
Next later(int ms) { return Next::readLater(milliseconds(ms)); }
Next nothing() { return Next::nothing(); }

// Answers are compared as texts, so a failure prints "read in 190 ms" against "read now", and the
// wait counts only for readLater.
std::string describe(const Next& next) {
  switch (next.kind) {
    case Next::Kind::nothing:
      return "nothing";
    case Next::Kind::readNow:
      return "read now";
    case Next::Kind::readLater:
      return "read in " + std::to_string(next.wait.count()) + " ms";
  }
  return "?";
}

struct Story {
  const char* name;
  std::vector<Step> steps;
};

TEST(RereadScheduleTest, ReadsNewsAtOnceAfterQuietAndSpacedWhenItFollowsNewsClosely) {
  // The test run turns the spacing off for the readers; here it is the point.
  RereadSchedule::setSpacing(true);
  // The spacing is a static setting that outlives this test. A destructor switches it off again
  // even when an ASSERT below returns early.
  struct SpacingOff {
    ~SpacingOff() { RereadSchedule::setSpacing(false); }
  } restore;
  // The minimum spacing is 20 ms; a read of cost c spaces the next by 4c.
  ASSERT_EQ(RereadSchedule::kMinimumSpacing, milliseconds(20));
  // The expected waits below are worked out from these two constants, so the test stops here if
  // either changes.
  ASSERT_EQ(RereadSchedule::kSpacing, 4);
  // The wait runs from the end of the last read. Ended at 1050 with cost 50, it is due at 1050 +
  // 200 = 1250, so news at 1060 waits 190; more news at 1100 gets "nothing", as that wait already
  // covers it, and news at 1251 reads now. With cost 1 the minimum applies: 1001 + 20 = 1021, so
  // news at 1005 waits 16. A failure at 1030 waits 4 * 10 = 40, from the cost of the last
  // successful read and not from its own 30 ms.
  const std::vector<Story> stories = {
      {"nothing committed: no read after the first", {start(0), succeed(900, 900, false, nothing())}},
      {"the first change after opening is read at once, even right after a dear first read",
       {start(0), succeed(900, 900, false, nothing()), change(905, now())}},
      {"a change after a quiet spell is read at once",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000),
        succeed(1050, 50, false, nothing()), change(5000, now())}},
      {"a change soon after the read of the last change waits 4 times that read's cost from its end",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000),
        succeed(1050, 50, false, nothing()), change(1060, later(190)), change(1100, nothing()), change(1200, nothing()),
        start(1250), succeed(1300, 50, false, nothing())}},
      {"changes while a read runs are read after it, spaced; the last one too",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000), change(1010, nothing()),
        change(1030, nothing()), succeed(1040, 40, true, later(160)), start(1200),
        succeed(1240, 40, false, nothing())}},
      {"one change during the first read, after a quiet spell, is read right after it",
       {start(0), change(5, nothing()), succeed(900, 900, true, now())}},
      {"cheap reads are still spaced by the minimum",
       {start(0), succeed(1, 1, false, nothing()), change(1000, now()), start(1000), succeed(1001, 1, false, nothing()),
        change(1005, later(16))}},
      {"the spacing grows with the last read's cost",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000),
        succeed(1010, 10, false, nothing()), change(1035, later(15)), start(1050), succeed(1060, 10, false, nothing()),
        change(1101, now())}},
      {"a change once a wait is due reads at once, though its timer has not fired yet",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000),
        succeed(1050, 50, false, nothing()), change(1060, later(190)), change(1251, now())}},
      {"a failed read with news that came while it ran reads again, spaced",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000), change(1005, nothing()),
        fail(1030, later(40))}},
      {"a failed first read with one change after a quiet spell reads again at once",
       {start(0), change(5, nothing()), fail(20, now())}},
      {"a failed read without news waits for the next news",
       {start(0), succeed(10, 10, false, nothing()), change(1000, now()), start(1000), fail(1030, nothing()),
        change(3000, now())}},
  };
  for (const Story& story : stories) {
    SCOPED_TRACE(story.name);
    // A fresh clock and schedule per story, so no cost or pending wait carries over from the one
    // before.
    RereadSchedule::Clock::time_point clock{};
    const RereadSchedule::Clock::time_point zero = clock;
    // The lambda holds clock by reference: assigning to clock moves the schedule's time. It must
    // therefore be declared before the schedule and outlive it.
    RereadSchedule schedule([&clock] { return clock; });
    for (std::size_t i = 0; i < story.steps.size(); ++i) {
      const Step& step = story.steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.atMs) + " ms");
      clock = zero + milliseconds(step.atMs);
      Next said;
      switch (step.event) {
        case Event::change:
          said = schedule.changed();
          break;
        case Event::start:
          // Guards the story itself: a start while a read still runs would be a mistake in the
          // steps.
          ASSERT_FALSE(schedule.running());
          schedule.started();
          EXPECT_TRUE(schedule.running());
          // Inside the switch, continue belongs to the for loop, so it skips the comparison below.
          continue;
        case Event::succeed:
          said = schedule.succeeded(milliseconds(step.costMs), step.more);
          EXPECT_FALSE(schedule.running());
          break;
        case Event::fail:
          said = schedule.failed();
          EXPECT_FALSE(schedule.running());
          break;
      }
      // A mismatch does not end the story; the later steps still run, and the traces name the
      // story, step and time.
      EXPECT_EQ(describe(said), describe(step.expected));
    }
  }
}

}  // namespace
}  // namespace korvane::test
