#include "core/utils/amount_sign.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvane {
namespace {

TEST(AmountSign, IsTheSignOfTheShownValue) {
  const struct {
    double value;
    AmountSign sign;
  } cases[] = {
      {0.0, AmountSign::zero},
      {-0.0, AmountSign::zero},
      {-0.004, AmountSign::zero},  // shows "0": never red
      {0.004, AmountSign::zero},   // shows "0": never green
      {-0.005, AmountSign::negative},
      {0.005, AmountSign::positive},
      {-1e-12, AmountSign::zero},
      {12.5, AmountSign::positive},
      {-1500, AmountSign::negative},
      // A figure that is not finite shows "—": neutral, like its text.
      {std::numeric_limits<double>::infinity(), AmountSign::zero},
      {-std::numeric_limits<double>::infinity(), AmountSign::zero},
      {1e300, AmountSign::positive},
      {-1e300, AmountSign::negative},
      {std::numeric_limits<double>::quiet_NaN(), AmountSign::zero},
  };
  for (const auto& c : cases) EXPECT_EQ(displayedSign(c.value), c.sign) << c.value;
}

}  // namespace
}  // namespace korvane
