// The verdict names the cause it sees: a strong coupling rather than a small
// circle, a line's loss rather than the coupling's.

#include <gtest/gtest.h>

#include <string>

#include "readings_test_support.h"

namespace velor::testing {
namespace {

// Whether the lines hold `text`, also where the text window broke it.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  std::string joined;
  for (const std::string& line : lines) joined += " " + line;
  std::string folded;
  for (const char c : joined) {
    if (!(c == ' ' && !folded.empty() && folded.back() == ' ')) folded += c;
  }
  return folded.find(text) != std::string::npos;
}

FitOptions Verdict() {
  FitOptions o;
  o.verdict = true;
  return o;
}

// K 200: a Q circle of diameter 1.99 whose Q0 follows K's scatter. The
// warning blames the coupling, not the circle's size.
TEST(VerdictCauses, AStrongCouplingIsNotASmallCircle) {
  const Measured m{LosslessResonator(4.0, 2500.0, 200.0, 2.5), 1.0, 0.0, 0.0, {}};
  for (const bool refine : {false, true}) {
    SCOPED_TRACE(refine ? "refined" : "classic");
    FitOptions options = Verdict();
    options.refine = refine;
    const Analysis a = AnalyseMeasured(m, Sweep{201, 3.0, 0.01, 5}, options);
    ASSERT_FALSE(a.fit_failed);
    EXPECT_TRUE(Contains(a.window, "THE COUPLING IS STRONG (K = ")) << a.result.K;
    EXPECT_FALSE(Contains(a.window, "SMALL FOR THE NOISE"));
  }
}

// A lossless coupling behind -29 dB of line: the verdict points to
// --line-loss, and says nothing of it once the line's loss is read.
TEST(VerdictCauses, ALossyLinePointsToLineLoss) {
  const Measured m{LosslessResonator(4.0, 2500.0, 2.7, 2.5), 0.0355, 0.4, 0.0, {}};
  const Sweep sweep{201, 3.0, 0.0002, 6};
  const Analysis classic = AnalyseMeasured(m, sweep, Verdict());
  EXPECT_TRUE(Contains(classic.window, "LIES FAR INSIDE THE CHART")) << classic.result.K;
  EXPECT_TRUE(Contains(classic.window, "USE --line-loss"));
  FitOptions line_loss = Verdict();
  line_loss.line_loss = true;
  const Analysis read = AnalyseMeasured(m, sweep, line_loss);
  EXPECT_FALSE(Contains(read.window, "--line-loss"));
  EXPECT_NEAR(read.result.K, 2.7, 0.05);
  // Without --verdict or a reading the classic window is left alone.
  EXPECT_FALSE(Contains(AnalyseMeasured(m, sweep, FitOptions{}).window, "--line-loss"));
}

}  // namespace
}  // namespace velor::testing
