#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/fit_options.h"
#include "cli/headless_platform.h"
#include "driver/resonator_choice.h"
#include "results/results_format.h"
#include "text/outcome.h"

namespace velor {

// The velor command's options and files, as the headless front end answers
// the program's dialogs with them.
struct CommandLine {
  platform::headless::HeadlessConfig config;
  // The report file that a short or long report goes to; empty when no
  // report is asked for.
  std::string report_file;
  // Readings beyond the classic fit; all off unless asked for.
  FitOptions fit_options;
  // The most plots the run can draw: one per file, two per file for a
  // two-port Touchstone file.
  int plots_at_most = 0;
  // Each port's view against frequency as plot-NN-frequency.svg too
  // (`--plots frequency`); the Smith charts follow config.write_plots.
  bool frequency_plots = false;
  // The results file and its form; empty when no results file is asked for,
  // kResultsToStandardOutput for standard output.
  std::string results_file;
  results::ResultsFormat results_format = results::ResultsFormat::kCsv;
  // The resonator's kind, and for the S21 kinds which transmission is read
  // and their report file (the classic run's is the setup dialog's).
  ResonatorChoice resonator;
  // No summary of the results on standard error, even on a terminal.
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// `--results -`: the records go to standard output, the text window to
// standard error.
inline constexpr std::string_view kResultsToStandardOutput = "-";

// Parses the arguments after the program name. Options set the setup
// dialog's controls through the actions a user would take; the files answer
// the open-file dialogs in order. A wrong command line is refused with the
// reason of its first fault, in the order the words were given.
Outcome<CommandLine> ParseCommandLine(std::span<const std::string_view> args);

// 9999-12-31 23:59:59 UTC: the clock's year field holds four digits.
inline constexpr std::int64_t kLastSourceDateEpoch = 253402300799;

// The value of SOURCE_DATE_EPOCH: whole seconds since 1970-01-01 UTC, from 0
// to the end of the year 9999; nothing for any other text.
std::optional<std::int64_t> ParseSourceDateEpoch(std::string_view text);

// The text of velor --help.
std::string UsageText();
inline constexpr std::string_view kVersionText = "velor 1.0.0";

}  // namespace velor
