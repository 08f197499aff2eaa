// A two-step operation: the second step starts on the UI thread after the
// first succeeded, and any failure of either reaches the returned future.

#include <gtest/gtest.h>

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include "core/utils/future_chain.h"
#include "core/utils/futures.h"
#include "support/event_loop.h"

namespace korvane::test {
namespace {

TEST(FutureChainTest, TheSecondStepRunsOnTheUiThreadWithTheFirstResult) {
  QThread* ran = nullptr;
  int seen = 0;
  QFuture<void> done = thenOnUiThread(QtConcurrent::run([] { return 41; }), [&](int value) {
    ran = QThread::currentThread();
    seen = value + 1;
    return QtConcurrent::run([] {});
  });
  // The second step runs on this very thread, so await has to keep its events going; a plain
  // blocking wait would leave the step unable to start. It also keeps the locals captured by
  // reference alive until the step is done.
  await(done);
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(ran, QThread::currentThread());
}

// Covers three places of failure: the first future, the second step before it returns a future,
// and the future it returns.
TEST(FutureChainTest, FailuresOfEitherStepReachTheCaller) {
  bool secondRan = false;
  EXPECT_EQ(failureOf(thenOnUiThread(failedFuture<int>(std::runtime_error("first")),
                                     [&](int) {
                                       secondRan = true;
                                       // Not reached: a failed first step has no value to pass on.
                                       return QFuture<void>();
                                     })),
            "first");
  EXPECT_FALSE(secondRan);
  EXPECT_EQ(failureOf(thenOnUiThread(QtConcurrent::run([] { return 1; }),
                                     [](int) -> QFuture<void> { throw std::runtime_error("refused"); })),
            "refused");
  EXPECT_EQ(failureOf(thenOnUiThread(QtConcurrent::run([] { return 1; }),
                                     [](int) { return failedFuture<void>(std::runtime_error("second")); })),
            "second");
}

}  // namespace
}  // namespace korvane::test
