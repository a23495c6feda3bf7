// Report blocks whose lines depend on the settings or on undefined values.

#include "analysis/report_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// Sets the values of a state by hand, sends one report block at a time to a line collector and
// compares the text. No fit runs, so infinities and NaN reach the print routines exactly as
// written here. The header test looks at the last collected line alone; the other two compare the
// whole list, blank lines included.
TEST(ReportHeader, RcLineOnlyForImpedanceFilesOfType2) {
  struct Case {
    bool two_port;
    int input_type;
    bool rc_line;
  };
  const Case cases[] = {
      {false, 2, true},
      {true, 2, true},
      // type 3 is converted from impedances too, without the line
      {false, 3, false},
      {true, 3, false},
      {false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "two-port " << c.two_port << " type " << c.input_type);
    auto state = MakeState(c.two_port, c.input_type);
    // RC is set in all the cases, so a missing line can come only from the port count and the
    // type.
    state->settings.RC = 75.0F;
    text::LineCollector out;
    report::WriteHeader(out, state->work, state->settings, state->measurement);
    // The line counts only as the last one of the header. The check for an empty list comes first
    // because back() on an empty vector is undefined.
    const bool has_rc =
        !out.lines.empty() && out.lines.back() == " INPUT DATA NORMALIZED TO Rc =   75.000000";
    EXPECT_EQ(has_rc, c.rc_line);
  }
}

// The words start in the second column of their field.
TEST(PortResults, UndefinedValuesShowAsWords) {
  // An infinite coupling: the port's results run on through the formulas.
  auto state = MakeState(false);
  AnalysisResults& r = state->results;
  r.LOSSY = 0;
  r.QL[1] = 1000.0F;
  r.DQL[1] = 2.0F;
  r.K[1] = INFINITY;
  r.Q0[1] = INFINITY;
  r.DQ0[1] = std::nanf("");
  r.DK[1] = 0.5F;
  r.KS[1] = 0.0F;
  r.FL[1] = 9.5F;
  text::LineCollector out;
  // The warnings are worked out from the same results. DS and ABSS11 keep their initial values,
  // and the expected list holds no warning lines.
  report::WritePortResults(out, r, 1, state->measurement.FUNIT, PortWarnings(r));
  const std::vector<std::string> expected = {
      "", " LOSSLESS COUPLING",
      "", " QL =      1000.0 +-        2.0",
      "", " Q0 =  Infinity   +- NaN       ",
      "", "  K =  Infinity   +-   0.500000",
      "", " KS =    0.000000",
      "", " FL =  9.50000000E+00  GHZ",
  };
  EXPECT_EQ(out.lines, expected);
}

// The undefined averages are written into the work area directly, so this covers how they print
// and not the arithmetic that leads to them.
TEST(WeightedAverages, ZeroErrorBoundsShowAsNaN) {
  auto state = MakeState(true);
  AnalysisWork& w = state->work;
  w.QLAV = std::nanf("");
  w.DQLAV = std::nanf("");
  w.Q0AV = std::nanf("");
  w.DQ0AV = std::nanf("");
  w.K1C = 1.0F;
  w.DK1C = 0.01F;
  // The minus sign belongs to the word and takes the second column itself.
  w.K2C = -INFINITY;
  w.DK2C = 0.02F;
  text::LineCollector out;
  report::WriteWeightedAverages(out, w);
  const std::vector<std::string> expected = {
      "  ",
      " *************** WEIGHTED AVERAGES",
      "",
      " QL =  NaN        +- NaN       ",
      "",
      " Q0 =  NaN        +- NaN       ",
      "  ",
      "",
      " PORT 1 COUPLING =    1.000000 +-   0.010000",
      "",
      " PORT 2 COUPLING =  -Infinity  +-   0.020000",
  };
  EXPECT_EQ(out.lines, expected);
}

}  // namespace
}  // namespace velor::testing
