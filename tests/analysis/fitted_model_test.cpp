// The model a port's results were read from, kept apart from the working
// data: the classic function without a reading, the reading's own with one.

#include "analysis/fitted_model.h"

#include <gtest/gtest.h>

#include "analysis/fractional_fit.h"

namespace velor {
namespace {

TEST(FittedModel, IsTheModelOfTheReadingTheResultsCameFrom) {
  AnalysisResults results;
  AnalysisWork work;
  results.A = {Complex32{0, 0}, Complex32{0.2F, -0.1F}, Complex32{-0.5F, 0.3F},
               Complex32{0.1F, 0.8F}};
  work.F0 = 7.0;
  // A refined circle unlike the classic one.
  work.read_model.fref = 7.0;
  work.read_model.SD = {-0.8, 0.0};
  work.read_model.B = {0.5, 0.1};
  work.read_model.g = 300.0;
  work.read_model.tau = 2.0;

  const FittedModel classic = FittedModelOf(results, work, 1);
  results.reading[2].used = true;
  const FittedModel refined = FittedModelOf(results, work, 2);
  // Kept whole when the working data move on to another port.
  work = AnalysisWork{};
  results = AnalysisResults{};
  for (const double f : {6.99, 7.0, 7.004}) {
    SCOPED_TRACE(f);
    AnalysisResults classic_results;
    classic_results.A = classic.A;
    AnalysisWork classic_work;
    classic_work.F0 = 7.0;
    EXPECT_EQ(classic.At(f), FittedValueAt(classic_results, classic_work, f));
    CircleModel circle;
    circle.fref = 7.0;
    circle.SD = {-0.8, 0.0};
    circle.B = {0.5, 0.1};
    circle.g = 300.0;
    circle.tau = 2.0;
    EXPECT_EQ(refined.At(f), circle.At(f));
    EXPECT_NE(refined.At(f), classic.At(f));
  }
}

}  // namespace
}  // namespace velor
