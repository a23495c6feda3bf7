// The one step rule of the charts' grids and axes: 1, 2 or 5 times a power
// of ten, whichever is nearest.

#include "plot/grid_step.h"

#include <gtest/gtest.h>

namespace velor {
namespace {

TEST(GridStep, TakesTheNearestOfOneTwoAndFiveTimesAPowerOfTen) {
  const struct {
    double rough;
    double step;
  } cases[] = {{1.0, 1.0},    {1.49, 1.0},    {1.51, 2.0},  {3.49, 2.0},
               {3.51, 5.0},   {7.49, 5.0},    {7.51, 10.0}, {0.034, 0.02},
               {0.036, 0.05}, {420.0, 500.0}, {2.5e9, 2e9}, {1.2e-7, 1e-7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(GridStep(c.rough), c.step) << c.rough;
}

}  // namespace
}  // namespace velor
