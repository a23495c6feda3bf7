// The working copy of a port: impedance conversion, start estimate and the
// normalised frequencies.

#include "analysis/data_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// One line of input: a frequency and a complex value, which is an impedance for input types 2 and
// 3 and a reflection coefficient for 1 and 4.
struct Point {
  double f;
  float re, im;
};

class Preparation : public ::testing::Test {
 protected:
  // Loads the points into port 1 and runs PreparePort on them. The port's arrays are filled from
  // index 1, so points[0] lands in FREQ[1], and MakeRoom has to come before the writes. A test may
  // call this repeatedly: settings and points are replaced, while results, work and collected
  // lines carry over.
  void Prepare(const std::vector<Point>& points, int input_type = 1, float RC = 50.0F) {
    state->settings.INPUTTYPE = input_type;
    state->settings.RC = RC;
    MeasurementSet& port = state->measurement.PORTDATA[1];
    port.NPOINTS = static_cast<std::int32_t>(points.size());
    port.MakeRoom(port.NPOINTS);
    for (std::size_t i = 0; i < points.size(); ++i) {
      port.FREQ[i + 1] = points[i].f;
      port.DATARE[i + 1] = points[i].re;
      port.DATAIM[i + 1] = points[i].im;
    }
    state->work.iport = 1;
    AnalysisContext ctx{1,      state->settings, state->measurement, state->results, state->work,
                        report, window};
    PreparePort(ctx, platform);
  }
  const AnalysisResults& results() const { return state->results; }
  const AnalysisWork& work() const { return state->work; }

  std::unique_ptr<ProgramState> state = MakeState(false);
  ScriptedPlatform platform;
  text::LineCollector report;
  text::LineCollector window;
};

// With the default RC of 50 the expected values follow (Z - RC) / (Z + RC): 150 gives 100 / 200 =
// 0.5, and a short gives -50 / 50 = -1.
TEST_F(Preparation, ImpedancesBecomeReflectionCoefficients) {
  struct Case {
    int input_type;
    Point zin;
    Complex32 W;
  };
  const Case cases[] = {
      // matched, short and 3 Rc
      {2, {1.0, 50.0F, 0.0F}, {0.0F, 0.0F}},
      {2, {1.0, 0.0F, 0.0F}, {-1.0F, 0.0F}},
      {2, {1.0, 150.0F, 0.0F}, {0.5F, 0.0F}},
      // (50 + 50i - 50) / (50 + 50i + 50) = 50i / (100 + 50i) = 0.2 + 0.4i
      {3, {1.0, 50.0F, 50.0F}, {0.2F, 0.4F}},
      // reflection data pass unchanged
      {1, {1.0, 0.25F, -0.5F}, {0.25F, -0.5F}},
      {4, {1.0, 0.25F, -0.5F}, {0.25F, -0.5F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.input_type << " " << c.zin.re);
    // The collector lives as long as the fixture, so without this the second converted case would
    // count 6 lines instead of 3.
    window.lines.clear();
    Prepare({c.zin}, c.input_type);
    EXPECT_FLOAT_EQ(results().W[1].re, c.W.re);
    EXPECT_FLOAT_EQ(results().W[1].im, c.W.im);
    const bool converted = c.input_type == 2 || c.input_type == 3;
    EXPECT_EQ(window.lines.size(), converted ? 3U : 0U);
  }
}

// RC differs from the fixture's default, so a printed 50 would fail. Lines are compared whole,
// trailing blanks included.
TEST_F(Preparation, ConversionLinesInTheTextWindow) {
  Prepare({{1.0, 75.0F, 0.0F}}, 2, 75.0F);
  const std::vector<std::string> expected = {
      " iport=            1",
      " data converted from Zin to S11",
      " using the value RRCC=    75.00000    ",
  };
  EXPECT_EQ(window.lines, expected);
}

TEST_F(Preparation, StartEstimate) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    double F0;
  };
  const Case cases[] = {
      {"smallest magnitude", {{1.0, 0.5F, 0}, {2.0, 0.1F, 0}, {3.0, 0.3F, 0}}, 2.0},
      {"a tie goes to the later point", {{1.0, 0.25F, 0}, {2.0, 0, 0.25F}, {3.0, 0.3F, 0}}, 2.0},
      {"magnitude 1.0 qualifies", {{1.0, 1.0F, 0}, {2.0, 1.5F, 0}, {3.0, 0, 1.2F}}, 1.0},
      {"a later smaller point replaces it", {{1.0, 1.0F, 0}, {2.0, 0.9F, 0}, {3.0, 1.2F, 0}}, 2.0},
      // every point outside the chart: the smallest one all the same
      {"all above 1", {{1.0, 1.5F, 0}, {2.0, 1.1F, 0}, {3.0, 0, 1.3F}}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->work.F0 = -1.0;  // what an earlier analysis left
    Prepare(c.points);
    // No case expects -1.0, so an estimate that was never written fails here.
    EXPECT_EQ(work().F0, c.F0);
    EXPECT_EQ(results().FL[1], static_cast<float>(c.F0));
    EXPECT_EQ(work().ITER, 1);
  }
}

// The second point has the smallest magnitude, so F0 is 10 and its own normalised frequency is
// exactly 0. The first gives 2 * (9.5 - 10) / 10 = -0.1.
TEST_F(Preparation, NormalisedFrequencies) {
  Prepare({{9.5, 0.5F, 0}, {10.0, 0.1F, 0}, {10.1, 0.3F, 0}});
  EXPECT_EQ(work().Z[2].re, 0.0F);
  EXPECT_EQ(work().Z[2].im, 0.0F);
  // 2 * (10.1 - 10) / 10, the difference rounded to 32 bits first
  EXPECT_EQ(work().Z[3].re, static_cast<float>(10.1 - 10.0) * 2.0F / 10.0F);
  // The exact comparison above pins the order of rounding; this one ties the result to the value
  // worked out by hand.
  EXPECT_NEAR(work().Z[3].re, 0.02F, 1e-6);
  EXPECT_NEAR(work().Z[1].re, -0.1F, 1e-6);
}

// The clock's fields all differ, so two of them swapped on the way into the working data would
// show.
TEST_F(Preparation, ReadsTheClock) {
  platform.clock = {2027, 1, 2, 3, 4, 5, 6};
  Prepare({{1.0, 0.1F, 0}});
  EXPECT_EQ(work().clock.year, 2027);
  EXPECT_EQ(work().clock.month, 1);
  EXPECT_EQ(work().clock.day, 2);
  EXPECT_EQ(work().clock.hour, 3);
  EXPECT_EQ(work().clock.minute, 4);
  EXPECT_EQ(work().clock.second, 5);
}

}  // namespace
}  // namespace velor::testing
