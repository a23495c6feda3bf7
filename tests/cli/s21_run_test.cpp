// The velor command with --resonance transmission or notch, on simulated
// sweeps whose truth their first line gives.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/command_run.h"

namespace velor {
namespace {

struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
  std::map<std::string, double> values;  // "QL" -> its value, from the report block
};

CommandRun RunVelor(const std::vector<std::string>& args) {
  testing::CommandResult result = testing::RunCommand(args);
  CommandRun run{result.status, std::move(result.out), std::move(result.err), {}};
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    std::string equals;
    double value = 0.0;
    if (words >> name >> equals >> value && equals == "=") run.values[name] = value;
  }
  return run;
}

std::string Fixture(const std::string& name) {
  return std::string(VELOR_FIXTURES) + "/s21/" + name;
}

TEST(S21Run, FitsEachKindToItsTruth) {
  struct Case {
    std::vector<std::string> args;
    double fl, ql, qi, qc;
    const char* heading;
  };
  const Case cases[] = {
      {{"--no-plots", "--resonance", "notch", Fixture("notch.txt")},
       5e9,
       5000,
       1.0 / (1.0 / 5000 - std::cos(0.3) / 1e4),
       1e4 / std::cos(0.3),
       "NOTCH RESONATOR"},
      // S21 = S12 in the file: either gives the same resonator.
      {{"--no-plots", "--resonance", "transmission", Fixture("transmission.s2p")},
       2e9,
       2000,
       4000,
       4000,
       "TRANSMISSION RESONATOR"},
      {{"--no-plots", "--resonance", "transmission", "--transmission-parameter", "s12",
        Fixture("transmission.s2p")},
       2e9,
       2000,
       4000,
       4000,
       "TRANSMISSION RESONATOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    CommandRun run = RunVelor(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.heading), std::string::npos) << run.out;
    EXPECT_NEAR(run.values["FL"] / c.fl, 1.0, 1e-7);
    EXPECT_NEAR(run.values["QL"] / c.ql, 1.0, 1e-3);
    EXPECT_NEAR(run.values["Qi"] / c.qi, 1.0, 1e-3);
    EXPECT_NEAR(run.values["Qc"] / c.qc, 1.0, 1e-3);
  }
}

// A file the reader refuses ends the run as in a reflection run, unless
// --on-read-error retry goes on with the next file.
TEST(S21Run, AFileItCannotReadEndsTheRunOrIsPassedOver) {
  const CommandRun stopped = RunVelor(
      {"--no-plots", "--resonance", "notch", Fixture("missing.txt"), Fixture("notch.txt")});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("cannot open"), std::string::npos) << stopped.err;
  EXPECT_EQ(stopped.out.find("NOTCH RESONATOR"), std::string::npos);

  const CommandRun retried = RunVelor({"--no-plots", "--on-read-error", "retry", "--resonance",
                                       "notch", Fixture("missing.txt"), Fixture("notch.txt")});
  EXPECT_NE(retried.out.find("missing.txt"), std::string::npos) << retried.out;
  EXPECT_NE(retried.out.find("NOTCH RESONATOR"), std::string::npos);
}

TEST(S21Run, S12IsReadFromATwoPortFileOnly) {
  const CommandRun run = RunVelor({"--no-plots", "--resonance", "notch", "--transmission-parameter",
                                   "s12", Fixture("notch.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("S12 is read from a two-port file"), std::string::npos) << run.err;
}

// Options of the reflection fit are refused with an S21 kind, and the S21
// option without one, rather than passed over.
TEST(S21Run, RefusesOptionsTheKindHasNoUseFor) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--resonance", "notch", "--input-type", "zin"},
       "--input-type has no use with --resonance notch"},
      {{"--resonance", "notch", "--rc", "50"}, "--rc has no use"},
      {{"--resonance", "transmission", "--two-port"}, "--two-port has no use"},
      {{"--resonance", "notch", "--refine"}, "--refine has no use"},
      {{"--resonance", "notch", "--fit-band", "3"}, "--fit-band has no use"},
      {{"--resonance", "notch", "--no-verdict"}, "--no-verdict has no use"},
      {{"--resonance", "notch", "--report-file", "r.dat"}, "--report-file needs --report"},
      {{"--transmission-parameter", "s12"}, "--transmission-parameter needs --resonance"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(Fixture("notch.txt"));
    SCOPED_TRACE(args[2]);
    const CommandRun run = RunVelor(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

// The plots of an S21 run are checked against the files it reads, as a
// reflection run's are: a measurement named like its first plot is refused
// before anything is written.
TEST(S21Run, APlotNeverReplacesAMeasurement) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velor-s21-clash";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const auto& [plots, name] :
       {std::pair{"smith", "plot-01.svg"}, std::pair{"frequency", "plot-01-frequency.svg"}}) {
    SCOPED_TRACE(plots);
    std::filesystem::copy_file(Fixture("notch.txt"), dir / name);
    const CommandRun run = RunVelor({"--plot-dir", dir.string(), "--plots", plots, "--resonance",
                                     "notch", (dir / name).string()});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(read(dir / name), read(Fixture("notch.txt")));
  }
  std::filesystem::remove_all(dir);
}

// Each fitted file gets a plot of its own: the polar grid, the points and
// the circle, and the report block's lines; and its view against frequency.
TEST(S21Run, DrawsEachFitInAPlotFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velor-s21-plots";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const CommandRun run =
      RunVelor({"--plot-dir", dir.string(), "--plots", "smith,frequency", "--resonance", "notch",
                Fixture("notch.txt"), Fixture("notch.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name : {"plot-01.svg", "plot-02.svg"}) {
    SCOPED_TRACE(name);
    std::ifstream in(dir / name);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<title>PLOT"), std::string::npos);
    EXPECT_NE(svg.find("NOTCH RESONATOR"), std::string::npos);
    EXPECT_NE(svg.find("Qc_abs"), std::string::npos);
    EXPECT_NE(svg.find("<circle"), std::string::npos);  // the polar grid
  }
  // The view against frequency beside each chart.
  for (const char* name : {"plot-01-frequency.svg", "plot-02-frequency.svg"}) {
    SCOPED_TRACE(name);
    std::ifstream in(dir / name);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("against frequency"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

// The records of an S21 run go to its results file; with `--results -`
// they go to standard output and the text window to standard error.
TEST(S21Run, WritesEachResonatorToTheResultsFile) {
  const std::filesystem::path csv =
      std::filesystem::temp_directory_path() / "velor-s21-results.csv";
  std::filesystem::remove(csv);
  const CommandRun to_file = RunVelor({"--no-plots", "--results", csv.string(), "--resonance",
                                       "notch", Fixture("notch.txt"), Fixture("notch.txt")});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  std::ifstream in(csv);
  std::string header;
  std::string first;
  std::string second;
  std::getline(in, header);
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(header.substr(0, 41), "record,data_set,file,points,frequency_uni") << header;
  EXPECT_NE(first.find("s21,1," + Fixture("notch.txt") + ","), std::string::npos) << first;
  EXPECT_NE(second.find("s21,2,"), std::string::npos) << second;
  std::filesystem::remove(csv);

  const CommandRun to_out = RunVelor({"--no-plots", "--results", "-", "--results-format", "jsonl",
                                      "--resonance", "transmission", Fixture("transmission.s2p")});
  EXPECT_EQ(to_out.status, 0) << to_out.err;
  EXPECT_EQ(to_out.out.find("TRANSMISSION RESONATOR"), std::string::npos);
  EXPECT_NE(to_out.err.find("TRANSMISSION RESONATOR"), std::string::npos);
  EXPECT_NE(to_out.out.find("\"resonance\":\"transmission\""), std::string::npos) << to_out.out;
  EXPECT_NE(to_out.out.find("\"K1\":"), std::string::npos) << to_out.out;
}

TEST(S21Run, RefusesAKindItDoesNotKnow) {
  const CommandRun run = RunVelor({"--resonance", "hanger", Fixture("notch.txt")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("invalid value 'hanger' for --resonance"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace velor
