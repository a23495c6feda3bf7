#pragma once

#include <optional>

#include "cli/command_line.h"
#include "cli/dialog_actions.h"
#include "results/results_format.h"

namespace CLI {
class App;
}

namespace velor {

// What the options say, as they are read and before the rules between them.
struct OptionValues {
  // The answers, plots, readings, --help and --version.
  CommandLine line;
  // The setup dialog's actions by kind; a later option of one kind replaces
  // an earlier one.
  std::optional<platform::headless::DialogAction> input_type;
  std::optional<platform::headless::DialogAction> report;
  std::optional<platform::headless::DialogAction> port;
  std::optional<platform::headless::DialogAction> rc;
  std::optional<platform::headless::DialogAction> report_file;
  std::optional<results::ResultsFormat> results_format;  // from --results-format
};

// Declares the velor command on `app`: its description, its options in the
// groups and with the texts of the usage text, and the form of that text
// (UsageFormatter). Each option is checked as CLI11 reads it, so that the
// first fault on a command line is the one named: a refused value throws
// CLI::ValidationError with the reason; an accepted one goes into `values`,
// which must outlive `app`'s parse. --one-port excludes --two-port, and
// --results-format needs --results.
void DeclareCommand(CLI::App& app, OptionValues& values);

}  // namespace velor
