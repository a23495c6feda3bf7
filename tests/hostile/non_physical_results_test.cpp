// Results that are not numbers or cannot be physical are called out in the
// text window, the report and the plot, naming the values and the likely
// cause; the run still ends with status 0, since it did what was asked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hostile/command_run.h"
#include "hostile/resonator_text.h"

namespace velor::testing {
namespace {

// The text window's lines with each break between words ("\n " inside a
// warning) joined again, so that a whole warning can be looked for.
std::string Unwrapped(std::string out) {
  for (std::size_t at = out.find("\n "); at != std::string::npos; at = out.find("\n ", at)) {
    out.replace(at, 2, " ");
  }
  return out;
}

// A one-port resonator measured against a detuned short, with a Q circle of
// the given diameter (2 K / (1 + K) for coupling K).
std::vector<Point> Circle(double diameter, bool conjugated = false) {
  std::vector<Point> points = Resonance(41);
  for (Point& p : points) {
    const double scale = diameter / (2.0 / 3.0);
    p.re = -1 + (p.re + 1) * scale;
    p.im = (conjugated ? -1 : 1) * p.im * scale;
  }
  return points;
}

class NonPhysicalResultsTest : public ScratchFolderTest {};

TEST_F(NonPhysicalResultsTest, EachCaseIsCalledOutWhereTheResultsShow) {
  struct Case {
    const char* what;
    std::vector<Point> data;
    std::vector<std::string> options;
    std::vector<std::string> lines;  // in the text window (after its blank) and the report
    std::vector<std::string> plot;   // texts on plot 10
  };
  const Case cases[] = {
      {"Im(S11) of the wrong sign",
       Circle(2.0 / 3.0, true),
       {},
       {"WARNING: QL = -1000 is negative, so Q0 = -1500: the data turn anticlockwise "
        "with frequency (Im(S11) of the wrong sign?)"},
       {"WARNING: QL &lt; 0: data turn anticlockwise (Im sign?)"}},
      {"a circle on the chart's edge",
       Circle(2.0),
       {},
       {"WARNING: K = Infinity, so Q0 = Infinity: the Q circle reaches the chart's edge, no loss "
        "seen",
        "WARNING: DQ0 = Infinity, DK = Infinity: the error estimate failed"},
       {"WARNING: K infinite: circle at chart edge, no loss", "WARNING: error bounds not finite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("data.txt", Lines(c.data));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--report", "short", "--report-file", "r.dat", "data.txt"});
    const CommandResult run = RunVelor(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string report = Read("r.dat");
    const std::string plot = Read("plot-10.svg");
    for (const std::string& line : c.lines) {
      // The text window breaks long lines between words.
      EXPECT_NE(Unwrapped(run.out).find(" " + line), std::string::npos) << run.out;
      EXPECT_NE(report.find("\r\n" + line + "\r\n"), std::string::npos) << report;
    }
    for (const std::string& text : c.plot) {
      EXPECT_NE(plot.find(">" + text + "</text>"), std::string::npos) << text;
    }
  }
}

TEST_F(NonPhysicalResultsTest, TwoPortAveragesFromCouplingsWhoseProductIsOneOrMore) {
  struct Case {
    const char* what;
    double diameter;  // of both ports' circles
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"K1 K2 = 1: the averages are not finite",
       1.0,
       {"WARNING: K1*K2 = 1 is 1 or more: the two couplings cannot both hold, and the averages "
        "mean nothing",
        "WARNING: weighted averages Q0 = Infinity, DQ0 = NaN, K1 = Infinity, DK1 = Infinity, "
        "K2 = Infinity, DK2 = Infinity: from the couplings above"}},
      {"K1 K2 > 1: negative averages",
       4.0 / 3.0,
       {"WARNING: K1*K2 = 4.000001 is 1 or more: the two couplings cannot both hold, and the "
        "averages mean nothing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("data.txt", Lines(Circle(c.diameter)));
    const CommandResult run = RunVelor(
        {"--two-port", "--report", "short", "--report-file", "r.dat", "data.txt", "data.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string report = Read("r.dat");
    for (const std::string& line : c.lines) {
      // The text window breaks long lines between words.
      EXPECT_NE(Unwrapped(run.out).find(" " + line), std::string::npos) << run.out;
      EXPECT_NE(report.find("\r\n" + line + "\r\n"), std::string::npos) << report;
    }
  }
}

// Frequencies one step of a double apart: the fit's divisions once overflowed
// into "+- NaN"; the quotients are representable, so the bounds are numbers.
TEST_F(NonPhysicalResultsTest, FrequenciesOneStepApartGiveNumbers) {
  std::vector<Point> points = Circle(2.0 / 3.0);
  double f = 10.0;
  for (Point& p : points) {
    p.f = f;
    f = std::nextafter(f, 20.0);
  }
  std::string text;
  for (const Point& p : points) {
    char line[100];
    std::snprintf(line, sizeof line, "%.17g %.9g %.9g\n", p.f, p.re, p.im);
    text += line;
  }
  Write("data.txt", text);
  const CommandResult run =
      RunVelor({"--report", "long", "--report-file", "r.dat", "--no-plots", "data.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read("r.dat").find("NaN"), std::string::npos) << Read("r.dat");
}

// Ordinary results carry no warning: a lossy coupling, the detuned point
// inside the chart.
TEST_F(NonPhysicalResultsTest, OrdinaryResultsHaveNone) {
  std::vector<Point> points = Resonance(41);
  for (Point& p : points) {
    p.re *= 0.9;
    p.im *= 0.9;
  }
  Write("data.txt", Lines(points));
  const CommandResult run = RunVelor({"--report", "long", "--report-file", "r.dat", "data.txt"});
  EXPECT_EQ(run.out.find("WARNING"), std::string::npos);
  EXPECT_EQ(Read("r.dat").find("WARNING"), std::string::npos);
  EXPECT_EQ(Read("plot-10.svg").find("WARNING"), std::string::npos);
}

}  // namespace
}  // namespace velor::testing
