// The command's plots against frequency: written beside the Smith charts
// when asked for, never otherwise, and the Smith charts unchanged.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/headless_run.h"

namespace velor {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the comparisons below are byte for byte. A file that cannot be
// opened comes back as an empty string, so two missing plots would compare equal; the first test
// therefore checks the folder listings before it compares contents.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives a test a scratch folder named by the process id, so test processes running at once do not
// share one. Tests within one process do reuse the name, which is why SetUp clears it before
// creating it.
class FrequencyPlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velor-frequency-plots-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command on the real superconducting resonator into `folder`.
  void Run(const std::string& folder, std::vector<std::string> options) {
    // Files() iterates this folder and would throw if it did not exist, so it is made before the
    // run whatever the run writes.
    fs::create_directories(dir_ / folder);
    std::vector<std::string> args{"--input-type", "s1p", "--plot-dir", (dir_ / folder).string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(std::string(VELOR_FIXTURES) + "/real/sc-resonator-refl.s1p");
    // The views point into the strings of args, so args must be complete by now: a later push_back
    // could reallocate and leave them dangling.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    // A failed ASSERT returns from this helper only; the calling test carries on and its own
    // checks then run.
    ASSERT_EQ(RunHeadless(views, "0", out, err), 0) << err.str();
  }
  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / folder)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order. After sorting, "plot-10-frequency.svg" precedes
    // "plot-10.svg" because '-' sorts before '.'.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(FrequencyPlotsTest, WrittenBesideTheSmithChartOnlyWhenAskedFor) {
  Run("default", {"--refine"});
  Run("both", {"--refine", "--plots", "smith,frequency"});
  Run("frequency", {"--refine", "--plots", "frequency"});
  EXPECT_EQ(Files("default"), (std::vector<std::string>{"plot-10.svg"}));
  EXPECT_EQ(Files("both"), (std::vector<std::string>{"plot-10-frequency.svg", "plot-10.svg"}));
  EXPECT_EQ(Files("frequency"), (std::vector<std::string>{"plot-10-frequency.svg"}));
  // The Smith chart is the same whether or not the other plot is written.
  EXPECT_EQ(Slurp(dir_ / "both" / "plot-10.svg"), Slurp(dir_ / "default" / "plot-10.svg"));
  const std::string svg = Slurp(dir_ / "both" / "plot-10-frequency.svg");
  EXPECT_EQ(svg, Slurp(dir_ / "frequency" / "plot-10-frequency.svg"));
  // The texts with '>' and '<' must match the whole content of an element, while the bandwidth is
  // matched as a prefix, so further digits after 27.9 are accepted.
  for (const char* text : {"<title>PLOT 10 against frequency</title>", ">REFINED FIT<",
                           ">|S11| (dB)<", ">Phase of S11 (deg)<", ">Residual |data - fit|<",
                           ">Frequency (HZ)<", "loaded bandwidth FL/QL = 27.9"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

TEST_F(FrequencyPlotsTest, APlotThatCannotBeWrittenStopsTheRunKeepingTheResults) {
  fs::create_directories(dir_ / "full");
  // A folder where the plot file should be: the file cannot be created.
  fs::create_directories(dir_ / "full" / "plot-10-frequency.svg");
  // The results file lies outside the plot folder, so the blocked plot name does not affect it.
  const std::string results = (dir_ / "r.csv").string();
  std::vector<std::string> args{"--input-type",
                                "s1p",
                                "--plot-dir",
                                (dir_ / "full").string(),
                                "--plots",
                                "smith,frequency",
                                "--results",
                                results,
                                std::string(VELOR_FIXTURES) + "/real/sc-resonator-refl.s1p"};
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunHeadless(views, "0", out, err), 1);
  EXPECT_NE(err.str().find("cannot write the plot file " +
                           (dir_ / "full" / "plot-10-frequency.svg").string()),
            std::string::npos)
      << err.str();
  // The port's record was written before the plot was tried.
  std::ifstream csv(results);
  std::string header;
  std::string row;
  std::getline(csv, header);
  // The first line read is the header; only a second line proves that a record was written.
  EXPECT_TRUE(std::getline(csv, row)) << "no record";
}

}  // namespace
}  // namespace velor
