/*
 * Takes an AsyncValue through loading, data and error to show that a move to loading or error
 * carries the earlier value along, and that when() calls the branch of the present state.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/state/async_value.h"

using korvane::AsyncValue;

TEST(AsyncValue, KindsAndPreviousValues) {
  auto loading = AsyncValue<int>::loading();
  EXPECT_TRUE(loading.isLoading());
  EXPECT_FALSE(loading.hasValue());
  EXPECT_THROW(loading.requireValue(), std::logic_error);

  auto data = AsyncValue<int>::data(3);
  EXPECT_FALSE(data.isLoading());
  EXPECT_EQ(data.requireValue(), 3);

  auto reloading = data.toLoading();
  EXPECT_TRUE(reloading.isLoading());
  EXPECT_EQ(reloading.value(), 3) << "loading again keeps the previous value";

  auto failed = reloading.toError(std::make_exception_ptr(std::runtime_error("no")));
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(failed.value(), 3);
  EXPECT_EQ(failed.errorText(), "no");
  // The 3 is still held, yet requireValue throws the stored error: only value() gives out a stale
  // value.
  EXPECT_THROW(failed.requireValue(), std::runtime_error);

  auto fresh = AsyncValue<int>::error(std::make_exception_ptr(std::runtime_error("x")));
  EXPECT_FALSE(fresh.hasValue());
}

TEST(AsyncValue, WhenPicksTheBranch) {
  auto text = [](const AsyncValue<int>& v) {
    return v.when([](int x) { return std::to_string(x); }, [] { return std::string("…"); },
                  [](std::exception_ptr) { return std::string("!"); });
  };
  EXPECT_EQ(text(AsyncValue<int>::data(5)), "5");
  // Loading wins over the kept 5, so a reload shows the loading branch.
  EXPECT_EQ(text(AsyncValue<int>::data(5).toLoading()), "…");
  EXPECT_EQ(text(AsyncValue<int>::error(nullptr)), "!");
}
