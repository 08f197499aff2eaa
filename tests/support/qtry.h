#pragma once
// Qt's QTRY_ macros record a failure in Qt's own test log, which GoogleTest
// never reads: a condition that never came true would let the test pass. These
// take their place in every test that waits for a condition, and fail the test
// (and leave it, as Qt's do) through GoogleTest.

#include <gtest/gtest.h>
#include <QTest>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                              \
  do {                                                                                       \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(expr); }, timeout)) \
        << "still false after " << (timeout) << " ms: " #expr;                               \
  } while (false)

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                          \
  do {                                                                                                                \
    if (!QTest::qWaitFor([&]() -> bool { return static_cast<bool>((actual) == (expected)); }, timeout)) {             \
      ASSERT_TRUE((actual) == (expected)) << "still unequal after " << (timeout) << " ms: " #actual " == " #expected; \
    }                                                                                                                 \
  } while (false)

#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
