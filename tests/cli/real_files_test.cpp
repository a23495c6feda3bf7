// Two real measured resonators read with and without the readings beyond
// the classic fit, against the values their publishers and peers give.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/headless_run.h"

namespace velor {
namespace {

struct Reading {
  double QL = 0.0;
  double Q0 = 0.0;
  std::string text_window;
};

// Runs `velor --input-type s1p --no-plots OPTIONS FILE` and takes QL and Q0
// from the text window's reading line ("QL= ...  Q0= ...  K= ...").
Reading ReadFile(const std::string& file, std::vector<std::string> options) {
  std::vector<std::string> args{"--input-type", "s1p", "--no-plots"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(std::string(VELOR_FIXTURES) + "/real/" + file);
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunHeadless(views, "0", out, err), 0) << err.str();
  Reading r;
  r.text_window = out.str();
  std::istringstream lines(r.text_window);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string label;
    words >> label;
    if (label != "QL=") continue;
    std::string q0_label;
    words >> r.QL >> q0_label >> r.Q0;
  }
  return r;
}

TEST(RealFiles, ALossyLineIsReadAsTheLineItIs) {
  // -29 dB of uncalibrated line: the classic reading takes it for coupling
  // loss (Q0 268 445); read as a line, Q0 is the 930 000 to 937 000 that
  // the peers which normalise the line give, within 2 %.
  const Reading line_loss = ReadFile("sc-resonator-refl.s1p", {"--line-loss"});
  EXPECT_GT(line_loss.Q0, 930000.0 * 0.98);
  EXPECT_LT(line_loss.Q0, 937000.0 * 1.02);
  EXPECT_NE(line_loss.text_window.find(" PORT 1 READING: LINE LOSS"), std::string::npos);
  const Reading refined = ReadFile("sc-resonator-refl.s1p", {"--refine", "--line-loss"});
  EXPECT_GT(refined.Q0, 930000.0 * 0.98);
  EXPECT_LT(refined.Q0, 937000.0 * 1.02);
  // The reading's own sigma of K, twenty times the classic bound (0.000108).
  EXPECT_NE(refined.text_window.find("K +-   2.14917"), std::string::npos) << refined.text_window;
  // Without --line-loss the verdict points to it.
  const Reading classic = ReadFile("sc-resonator-refl.s1p", {"--verdict"});
  EXPECT_NE(classic.text_window.find("IF THE COUPLING IS LOSSLESS, USE --line-loss"),
            std::string::npos)
      << classic.text_window;
}

TEST(RealFiles, ALineLengthBringsTheCavityToItsPublishedValues) {
  // The classic fit gives QL 757.0 and Q0 915.5; the published 7-term
  // reading is QL 708 and Q0 862: within 1.5 % with the line's length.
  const Reading r = ReadFile("npl-cavity-refl.s1p", {"--line-length"});
  EXPECT_NEAR(r.QL, 708.0, 708.0 * 0.015);
  EXPECT_NEAR(r.Q0, 862.0, 862.0 * 0.015);
  EXPECT_NE(r.text_window.find(" PORT 1 READING: REFINED FIT WITH LINE LENGTH"), std::string::npos);
}

}  // namespace
}  // namespace velor
