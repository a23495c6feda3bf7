// Well-formed measurement files with hostile values, each run through the
// whole program (the velor command with a long report and plots): every one
// gives a sound result or a clear message, never a crash, a hang or a
// non-finite number among the results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fit_failure.h"
#include "hostile/command_run.h"
#include "hostile/resonator_text.h"

namespace velor::testing {
namespace {

enum class Outcome {
  kFitted,       // QL of the simulated resonator, 1000, within 1 %
  kNotFitted,    // a line saying why the port could not be fitted
  kFittedOrNot,  // either of them, with finite results
  kReadError,    // the read-error box, and the run ends with a reason
};

struct Case {
  const char* name;
  const char* input_type;  // the velor command's --input-type
  std::string text;
  Outcome outcome;
};

std::vector<Point> Map(std::vector<Point> points, double (*f)(double), double (*v)(double)) {
  for (Point& p : points) {
    p.f = f(p.f);
    p.re = static_cast<double>(static_cast<float>(v(p.re)));
    p.im = static_cast<double>(static_cast<float>(v(p.im)));
  }
  return points;
}
double Same(double x) { return x; }

std::string Repeat(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

// The report lines that carry results, and the text window, must never show
// a NaN or an infinity.
bool HasNonFinite(std::string_view text) {
  return text.find("NaN") != std::string_view::npos ||
         text.find("Infinity") != std::string_view::npos;
}
std::string ResultLines(const std::string& report) {
  std::string lines;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string_view line(report.data() + start, end - start);
    for (std::string_view label :
         {" QL =", " Q0 =", "  K =", " KS =", " FL =", " Q CIRCLE", " LOSS CIRCLE", "MAX S11"}) {
      if (line.starts_with(label)) lines += std::string(line) + "\n";
    }
    start = end + 1;
  }
  return lines;
}
bool SaysWhyNotFitted(std::string_view text) {
  for (FitFailure f : {FitFailure::kTooFewPoints, FitFailure::kSingular, FitFailure::kOutOfRange,
                       FitFailure::kAllAtCentre}) {
    if (text.find(FitFailureText(f)) != std::string_view::npos) return true;
  }
  return false;
}
// The first QL of the report, or NaN when there is none.
double ReportedQL(const std::string& report) {
  const std::size_t at = report.find(" QL =");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(report.c_str() + at + 5, nullptr);
}

class HostileValuesTest : public ScratchFolderTest {};

TEST_F(HostileValuesTest, EachFileGivesASoundResultOrAClearMessage) {
  const std::vector<Point> good = Resonance(41);
  std::vector<Point> falling = good;
  std::reverse(falling.begin(), falling.end());
  std::vector<Point> doubled;
  for (const Point& p : good) doubled.insert(doubled.end(), {p, p});
  const std::string db_header = "# GHZ S DB R 50\n";

  const Case cases[] = {
      // the simulated resonator as it is, and what may reorder it
      {"plain resonator", "s11", Lines(good), Outcome::kFitted},
      {"frequencies falling", "s11", Lines(falling), Outcome::kFitted},
      {"every point twice", "s11", Lines(doubled), Outcome::kFitted},
      {"Touchstone, RI", "s1p", "# GHZ S RI R 50\n" + Lines(good), Outcome::kFitted},
      // how many points
      {"no points", "s1p", "# GHZ S RI R 50\n", Outcome::kNotFitted},
      {"a single point", "s11", Lines(Resonance(1)), Outcome::kNotFitted},
      {"two points", "s11", Lines(Resonance(2)), Outcome::kNotFitted},
      {"1610 points", "s11", Lines(Resonance(1610)), Outcome::kFitted},
      {"10001 points", "s11", Lines(Resonance(10001)), Outcome::kFitted},
      {"100000 points", "s11", Lines(Resonance(100000)), Outcome::kReadError},
      // degenerate sweeps
      {"all points equal", "s11", Repeat("10 -0.5 0.25\n", 41), Outcome::kNotFitted},
      {"one frequency for all points", "s11",
       Lines(Map(
           good, [](double) { return 10.0; }, Same)),
       Outcome::kFittedOrNot},
      {"zero frequencies", "s11",
       Lines(Map(
           good, [](double) { return 0.0; }, Same)),
       Outcome::kNotFitted},
      {"negative frequencies", "s11",
       Lines(Map(
           good, [](double f) { return -f; }, Same)),
       Outcome::kFitted},
      {"all data at the centre", "s11", Lines(Map(good, Same, [](double) { return 0.0; })),
       Outcome::kNotFitted},
      // huge and tiny numbers that fit their fields
      {"huge frequencies", "s11",
       Lines(Map(
           good, [](double f) { return f * 1e300; }, Same)),
       Outcome::kFittedOrNot},
      {"tiny frequencies", "s11",
       Lines(Map(
           good, [](double f) { return f * 1e-300; }, Same)),
       Outcome::kFittedOrNot},
      {"huge values", "s11", Lines(Map(good, Same, [](double v) { return v * 1e30; })),
       Outcome::kFittedOrNot},
      {"values near the largest float", "s11",
       Lines(Map(good, Same, [](double v) { return v * 3e38; })), Outcome::kFittedOrNot},
      {"tiny values", "s11", Lines(Map(good, Same, [](double v) { return v * 1e-30; })),
       Outcome::kFittedOrNot},
      {"subnormal values", "s11", Lines(Map(good, Same, [](double v) { return v * 1e-40; })),
       Outcome::kFittedOrNot},
      {"magnitudes far above 1", "s11", Lines(Map(good, Same, [](double v) { return v * 100; })),
       Outcome::kFittedOrNot},
      {"decibels beyond the float range", "s1p",
       db_header + Repeat("10 1000 0\n", 5) + Repeat("10.1 1000 90\n", 5), Outcome::kFittedOrNot},
      {"impedance equal to minus Rc", "zin", Repeat("10 -50 0\n", 3) + Lines(good),
       Outcome::kFittedOrNot},
      {"zero impedance everywhere", "zin", Repeat("10 0 0\n", 41), Outcome::kFittedOrNot},
      // numbers that do not fit, spelled out
      {"Infinity spelled out", "s11", "10 Infinity 0\n" + Lines(good), Outcome::kReadError},
      {"inf spelled out", "s11", "10 inf 0\n" + Lines(good), Outcome::kReadError},
      {"NaN spelled out", "s11", Lines(good) + "10.2 NaN 0\n", Outcome::kReadError},
      {"S11 beyond the float range", "s11", "10 1e39 0\n" + Lines(good), Outcome::kReadError},
      {"frequency beyond the double range", "s11", "1e309 0 0\n" + Lines(good),
       Outcome::kReadError},
      {"two-port file with NaN in S22", "s2p", "# GHZ S RI R 50\n10 0.5 0 0 0 0 0 NaN 0\n",
       Outcome::kReadError},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string_view type = c.input_type;
    const std::string file = Path(type == "s1p"   ? "data.s1p"
                                  : type == "s2p" ? "data.s2p"
                                                  : "data.txt");
    Write(file, c.text);
    std::filesystem::remove(Path("report.txt"));
    std::filesystem::remove(Path("plot-10.svg"));
    std::vector<std::string> args = {"--input-type", c.input_type,    "--report",
                                     "long",         "--report-file", "report.txt"};
    if (type == "zin") args.insert(args.end(), {"--rc", "50"});
    if (type == "s2p") args.push_back("--two-port");
    args.push_back(file);
    const CommandResult run = RunVelor(args);
    const std::string report = Read("report.txt");

    if (c.outcome == Outcome::kReadError) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("ERROR READING INPUT DATA"), std::string::npos) << run.err;
      EXPECT_EQ(run.out.find("PLOT NUMBER"), std::string::npos) << "analysed nevertheless";
      continue;
    }
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
    EXPECT_FALSE(HasNonFinite(run.out)) << run.out;
    EXPECT_FALSE(HasNonFinite(ResultLines(report))) << ResultLines(report);
    const bool fitted = report.find(" QL =") != std::string::npos;
    const bool explained = SaysWhyNotFitted(run.out) && SaysWhyNotFitted(report);
    EXPECT_NE(fitted, explained) << "a port needs results or a reason, not both or neither:\n"
                                 << run.out;
    // A port that could not be fitted is no success.
    EXPECT_EQ(run.status, fitted ? 0 : 1) << run.err;
    if (c.outcome == Outcome::kFitted) {
      EXPECT_NEAR(ReportedQL(report), 1000.0, 10.0) << ResultLines(report);
    } else if (c.outcome == Outcome::kNotFitted) {
      EXPECT_TRUE(explained) << run.out;
    }
    // The plot is drawn either way, with finite coordinates only.
    const std::string svg = Read("plot-10.svg");
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
  }
}

}  // namespace
}  // namespace velor::testing
