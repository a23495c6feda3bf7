// The velor command with --find-resonances: every resonance of a feedline
// sweep found, fitted and recorded, and the options' rules.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/command_run.h"

namespace velor {
namespace {

using CommandRun = testing::CommandResult;

CommandRun RunVelor(const std::vector<std::string>& args) { return testing::RunCommand(args); }

// The CSV results as rows of cells, the header first.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::istringstream parts(line);
    for (std::string cell; std::getline(parts, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

std::size_t Column(const std::vector<std::string>& header, std::string_view name) {
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k] == name) return k;
  }
  ADD_FAILURE() << "no column " << name;
  return 0;
}

const std::string kFeedline = std::string(VELOR_SOURCE_DIR) + "/examples/feedline.txt";

// The example feedline holds six notch resonators, two of them 1.1
// linewidths apart (examples/make_examples.cpp): six records in rising
// frequency, the pair naming each other and fitted together to within 5 % of
// their QL, the table before the blocks.
TEST(EveryResonanceRun, RecordsEachResonanceOfAFeedline) {
  const CommandRun run =
      RunVelor({"--no-plots", "--resonance", "notch", "--find-resonances", "--q-range", "5e3,1e6",
                "--results", "-", "--results-format", "csv", kFeedline});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 7u) << run.out;
  const auto& header = rows[0];
  const double truth[] = {4.012, 4.027, 4.0452, 4.0455, 4.061, 4.083};
  const int neighbours[] = {0, 0, 4, 3, 0, 0};
  const double loaded_q[] = {2e4, 4e4, 1.5e4, 2.5e4, 6e4, 3e4};
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const auto& row = rows[k + 1];
    EXPECT_EQ(row[Column(header, "resonance_number")], std::to_string(k + 1));
    EXPECT_EQ(row[Column(header, "resonances_found")], "6");
    EXPECT_EQ(row[Column(header, "neighbour")], std::to_string(neighbours[k]));
    EXPECT_EQ(row[Column(header, "paired")], neighbours[k] > 0 ? "1" : "0");
    EXPECT_NEAR(std::stod(row[Column(header, "QL")]), loaded_q[k], 0.05 * loaded_q[k]);
    const double fl = std::stod(row[Column(header, "FL")]);
    EXPECT_NEAR(fl, truth[k], 1e-4);
    EXPECT_LT(std::stod(row[Column(header, "band_low")]), fl);
    EXPECT_GT(std::stod(row[Column(header, "band_high")]), fl);
    EXPECT_GT(std::stod(row[Column(header, "depth")]), 20.0);
  }
  // The text window went to standard error: the table's six lines, then
  // the six blocks in order.
  const std::size_t table = run.err.find("RESONANCES FOUND: 6");
  ASSERT_NE(table, std::string::npos) << run.err;
  std::size_t at = table;
  for (int k = 1; k <= 6; ++k) {
    const std::size_t block = run.err.find("RESONANCE " + std::to_string(k) + " OF 6", at);
    ASSERT_NE(block, std::string::npos) << k;
    at = block;
  }
  EXPECT_NE(run.err.find("FITTED WITH RESONANCE 4 AS A PAIR"), std::string::npos);
}

// The overview chart numbers each resonance, in the colour of the finds, at
// rising frequencies from left to right.
TEST(EveryResonanceRun, DrawsTheOverviewWithEachResonanceNumbered) {
  const auto dir = std::filesystem::temp_directory_path() / "velor_every_resonance_plot";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const CommandRun run = RunVelor({"--plot-dir", dir.string(), "--resonance", "notch",
                                   "--find-resonances", "--q-range", "5e3,1e6", kFeedline});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(dir / "plot-01.svg");
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(svg.find("6 resonances found"), std::string::npos);
  double last_x = -1.0;
  for (int k = 1; k <= 6; ++k) {
    const std::string label = "fill=\"#dc1e1e\">" + std::to_string(k) + "</text>";
    const std::size_t at = svg.find(label);
    ASSERT_NE(at, std::string::npos) << k;
    const std::size_t x = svg.rfind(" x=\"", at);
    const double column = std::stod(svg.substr(x + 4));
    EXPECT_GT(column, last_x) << k;
    last_x = column;
  }
  std::filesystem::remove_all(dir);
}

// A run that finds no resonance, or a sweep the search cannot take, says so;
// the latter leaves its record with the reason.
TEST(EveryResonanceRun, SaysWhatItCouldNotSearch) {
  const auto dir = std::filesystem::temp_directory_path() / "velor_every_resonance_run";
  std::filesystem::create_directories(dir);
  const std::string short_file = (dir / "short.txt").string();
  {
    std::ofstream out(short_file);
    for (int k = 0; k < 20; ++k) out << 4.0 + 0.001 * k << " 0.5 0.1\n";
  }
  const CommandRun run = RunVelor({"--no-plots", "--resonance", "notch", "--find-resonances",
                                   "--results", "-", "--results-format", "jsonl", short_file});
  EXPECT_NE(run.err.find("THE SEARCH NEEDS 64 OR MORE POINTS"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("\"fit_failure\":\"THE SEARCH NEEDS 64 OR MORE POINTS"), std::string::npos)
      << run.out;

  const CommandRun above = RunVelor({"--no-plots", "--resonance", "notch", "--find-resonances",
                                     "--frequency-range", "4.1,4.2", kFeedline});
  EXPECT_NE(above.out.find("THE SEARCH NEEDS 64 OR MORE POINTS"), std::string::npos) << above.out;
  std::filesystem::remove_all(dir);
}

TEST(EveryResonanceRun, RefusesOptionsOutsideTheirRules) {
  struct Case {
    std::vector<std::string> args;
    std::string_view message;
  };
  const Case cases[] = {
      {{"--find-resonances", kFeedline},
       "--find-resonances needs --resonance transmission or notch"},
      {{"--resonance", "notch", "--min-depth", "3", kFeedline},
       "--min-depth needs --find-resonances"},
      {{"--resonance", "notch", "--find-resonances", "--q-range", "1e5,1e3", kFeedline},
       "invalid value '1e5,1e3' for --q-range"},
      {{"--resonance", "notch", "--find-resonances", "--q-range", "0,1e3", kFeedline},
       "invalid value '0,1e3' for --q-range"},
      {{"--resonance", "notch", "--find-resonances", "--frequency-range", "4.0", kFeedline},
       "invalid value '4.0' for --frequency-range"},
      {{"--resonance", "notch", "--find-resonances", "--min-depth", "-1", kFeedline},
       "invalid value '-1' for --min-depth"},
  };
  for (const Case& c : cases) {
    const CommandRun run = RunVelor(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// Without a Q range the search also takes the line's ripple at the sweep's
// lower edge for a broad resonance; its fit runs out of its band, so the
// find stands with its reason and no numbers, and the run says a fit failed.
TEST(EveryResonanceRun, AFitThatLeavesItsBandIsAFailedFind) {
  const CommandRun run = RunVelor({"--no-plots", "--resonance", "notch", "--find-resonances",
                                   "--results", "-", "--results-format", "jsonl", kFeedline});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string failure =
      "\"fit_failure\":\"THE FIT FAILED: ITS RESONANCE LIES OUTSIDE ITS BAND OR Q RANGE\"";
  const std::size_t at = run.out.find(failure);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(failure, at + 1), std::string::npos) << run.out;
  const std::size_t line = run.out.rfind('\n', at) + 1;
  const std::string record = run.out.substr(line, run.out.find('\n', at) - line);
  EXPECT_NE(record.find("\"QL\":null"), std::string::npos) << record;
  EXPECT_NE(record.find("\"resonance_number\":1"), std::string::npos) << record;
}

// The fit options reach each band's own fit: with --background every
// resonance fitted alone reports the slope of its background.
TEST(EveryResonanceRun, EachBandIsFittedWithTheRunsOptions) {
  const CommandRun run = RunVelor({"--no-plots", "--resonance", "notch", "--find-resonances",
                                   "--q-range", "5e3,1e6", "--background", kFeedline});
  ASSERT_EQ(run.status, 0) << run.err;
  std::size_t slopes = 0;
  for (std::size_t at = run.out.find(" SLOPE   ="); at != std::string::npos;
       at = run.out.find(" SLOPE   =", at + 1)) {
    ++slopes;
  }
  EXPECT_EQ(slopes, 4u) << run.out;  // the six less the pair
}

}  // namespace
}  // namespace velor
