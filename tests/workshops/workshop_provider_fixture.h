#pragma once

// The application's provider scope over a database file in a temporary
// folder, with one project, for tests that go through the workshop
// providers and form notifiers as the screens do.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "core/database/tx.h"
#include "database/database_test_util.h"
#include "features/workshops/data/workshop_providers.h"
#include "shared_providers/database_providers.h"
#include "workshops/workshop_fixture.h"

namespace korvane::test {

class WorkshopProvidersTest : public TempDirTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert(kProject)); }));
  }
  void TearDown() override {
    scope.reset();
    pumpEvents();
  }

  AppDatabase& db() { return scope->read(databaseProvider); }

  // The live workshop rows of the project as the repository reads them, newest first.
  std::vector<Workshop> projectWorkshops() {
    auto list = scope->get(projectWorkshopsProvider, kProject);
    return valueOf(*list);
  }
  // Waits until the notifier holds a value that is not being recomputed.
  template <typename T>
  static T valueOf(Notifier<AsyncValue<T>>& notifier) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifier.state().hasValue() && !notifier.state().isLoading(); }, 10000));
    return notifier.state().value().value_or(T{});
  }
  // Waits until the notifier's value equals `expected` (or the wait ends) and
  // returns the value it holds then.
  template <typename T>
  static T settledValue(Notifier<AsyncValue<T>>& notifier, const T& expected) {
    // The caller compares the value it gets, which says more than a timeout.
    (void)QTest::qWaitFor(
        [&] {
          return notifier.state().hasValue() && !notifier.state().isLoading() && *notifier.state().value() == expected;
        },
        10000);
    return notifier.state().value().value_or(T{});
  }

  std::unique_ptr<ProviderScope> scope;
};

}  // namespace korvane::test
