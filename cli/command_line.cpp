#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "cli/file_clashes.h"
#include "cli/file_identity.h"
#include "platform/setup_dialog_template.h"
#include "driver/setup_dialog.h"

namespace velor {

namespace {

using platform::headless::DialogAction;
namespace setup = platform::setup;

struct Choice {
  std::string_view word;
  std::string_view list_text;
};

// The words for the list items, in the lists' order.
constexpr std::array<Choice, 5> kInputTypes{{{"s11", kInputTypeTexts[0]},
                                             {"zin", kInputTypeTexts[1]},
                                             {"lotus", kInputTypeTexts[2]},
                                             {"s1p", kInputTypeTexts[3]},
                                             {"s2p", kInputTypeTexts[4]}}};
constexpr std::array<Choice, 3> kReports{
    {{"short", kOutputTypeTexts[0]}, {"long", kOutputTypeTexts[1]}, {"none", kOutputTypeTexts[2]}}};

template <std::size_t N>
std::optional<std::string_view> ListTextOf(const std::array<Choice, N>& choices,
                                           std::string_view word) {
  for (const Choice& c : choices) {
    if (c.word == word) return c.list_text;
  }
  return std::nullopt;
}

// The dialog actions in the order a user fills the dialog: lists, port,
// edits. Later options of the same kind replace earlier ones.
struct Actions {
  std::optional<DialogAction> input_type;
  std::optional<DialogAction> report;
  std::optional<DialogAction> port;
  std::optional<DialogAction> rc;
  std::optional<DialogAction> report_file;
};

DialogAction Action(DialogAction::Kind kind, int control, std::string_view text,
                    std::string option) {
  DialogAction a;
  a.kind = kind;
  a.control = control;
  a.text = std::string(text);
  a.option = std::move(option);
  return a;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine result;
  auto& config = result.line.config;
  Actions actions;
  bool one_port = false;
  bool two_port = false;
  bool options_done = false;
  std::optional<results::ResultsFormat> results_format;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (options_done || arg.size() < 2 || arg[0] != '-' || arg == "-") {
      config.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    // "--name=value" or "--name value".
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    if (const auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    auto value = [&]() -> std::optional<std::string_view> {
      if (inline_value) return inline_value;
      if (i + 1 < args.size()) return args[++i];
      result.error = "option " + std::string(name) + " needs a value";
      return std::nullopt;
    };
    auto flag = [&]() {
      if (inline_value) result.error = "option " + std::string(name) + " takes no value";
      return !inline_value;
    };
    auto bad_value = [&](std::string_view v, std::string_view allowed) {
      result.error = "invalid value '" + std::string(v) + "' for " + std::string(name) +
                     " (one of: " + std::string(allowed) + ")";
    };

    if (name == "--help" || name == "-h") {
      if (!flag()) return result;
      result.line.help = true;
    } else if (name == "--version") {
      if (!flag()) return result;
      result.line.version = true;
    } else if (name == "--input-type") {
      auto v = value();
      if (!v) return result;
      auto text = ListTextOf(kInputTypes, *v);
      if (!text) {
        bad_value(*v, "s11, zin, lotus, s1p, s2p");
        return result;
      }
      actions.input_type = Action(DialogAction::Kind::kChooseItem, setup::kInputList, *text,
                                  "--input-type " + std::string(*v));
    } else if (name == "--report") {
      auto v = value();
      if (!v) return result;
      auto text = ListTextOf(kReports, *v);
      if (!text) {
        bad_value(*v, "none, short, long");
        return result;
      }
      actions.report = Action(DialogAction::Kind::kChooseItem, setup::kOutputList, *text,
                              "--report " + std::string(*v));
    } else if (name == "--report-file") {
      auto v = value();
      if (!v) return result;
      actions.report_file = Action(DialogAction::Kind::kType, setup::kFileNameEdit, *v,
                                   "--report-file '" + std::string(*v) + "'");
    } else if (name == "--rc") {
      auto v = value();
      if (!v) return result;
      actions.rc = Action(DialogAction::Kind::kType, setup::kImpedanceEdit, *v,
                          "--rc '" + std::string(*v) + "'");
    } else if (name == "--one-port" || name == "--two-port") {
      if (!flag()) return result;
      const bool one = name == "--one-port";
      (one ? one_port : two_port) = true;
      actions.port =
          Action(DialogAction::Kind::kClick, one ? setup::kOnePortRadio : setup::kTwoPortRadio, "",
                 std::string(name));
    } else if (name == "--on-read-error") {
      auto v = value();
      if (!v) return result;
      if (*v != "abort" && *v != "retry") {
        bad_value(*v, "abort, retry");
        return result;
      }
      config.retry_on_read_error = *v == "retry";
    } else if (name == "--plot-dir") {
      auto v = value();
      if (!v) return result;
      if (v->empty()) {
        result.error = "option --plot-dir needs a folder name";
        return result;
      }
      config.plot_dir = std::string(*v);
    } else if (name == "--results") {
      auto v = value();
      if (!v) return result;
      if (v->empty()) {
        result.error = "option --results needs a file name";
        return result;
      }
      result.line.results_file = std::string(*v);
    } else if (name == "--results-format") {
      auto v = value();
      if (!v) return result;
      results_format = results::ResultsFormatOfName(*v);
      if (!results_format) {
        bad_value(*v, "csv, json, jsonl");
        return result;
      }
    } else if (name == "--no-plots") {
      if (!flag()) return result;
      config.write_plots = false;
    } else if (name == "--fit-band") {
      auto v = value();
      if (!v) return result;
      double bandwidths = 0.0;
      const char* end = v->data() + v->size();
      const auto [ptr, ec] = std::from_chars(v->data(), end, bandwidths);
      if (v->empty() || ec != std::errc() || ptr != end || !std::isfinite(bandwidths) ||
          bandwidths <= 0.0) {
        result.error = "invalid value '" + std::string(*v) +
                       "' for --fit-band (a number of loaded bandwidths above 0)";
        return result;
      }
      result.line.fit_options.fit_band = bandwidths;
    } else if (name == "--line-loss") {
      if (!flag()) return result;
      result.line.fit_options.line_loss = true;
    } else if (name == "--line-length") {
      if (!flag()) return result;
      result.line.fit_options.line_length = true;
    } else if (name == "--refine") {
      if (!flag()) return result;
      result.line.fit_options.refine = true;
    } else if (name == "--uncertainty") {
      auto v = value();
      if (!v) return result;
      if (*v != "classic" && *v != "statistical") {
        bad_value(*v, "classic, statistical");
        return result;
      }
      result.line.fit_options.statistical_uncertainty = *v == "statistical";
    } else {
      result.error = "unknown option " + std::string(name);
      return result;
    }
  }

  if (!result.line.results_file.empty()) {
    if (!results_format) results_format = results::ResultsFormatOfPath(result.line.results_file);
    if (!results_format) {
      result.error = "the results file " + result.line.results_file +
                     " has no extension that names its form (.csv, .json, .jsonl): add one, or "
                     "choose the form with --results-format";
      return result;
    }
    result.line.results_format = *results_format;
  } else if (results_format) {
    result.error = "--results-format needs --results FILE";
    return result;
  }
  if (one_port && two_port) {
    result.error = "--one-port and --two-port exclude each other";
    return result;
  }
  // The dialog's fields hold 32 characters and would cut a longer text: a
  // cut file name is another file.
  for (const auto* a : {&actions.rc, &actions.report_file}) {
    if (*a && (*a)->text.size() > 32) {
      result.error = (*a)->option + " is longer than the 32 characters its field holds";
      return result;
    }
  }
  if (actions.report && actions.report->text != kOutputTypeTexts[2]) {
    result.line.report_file = actions.report_file ? actions.report_file->text : "OUT.DAT";
  }
  for (auto* a :
       {&actions.input_type, &actions.report, &actions.port, &actions.rc, &actions.report_file}) {
    if (*a) config.dialog_actions.push_back(std::move(**a));
  }
  const bool two_port_touchstone =
      two_port && actions.input_type && actions.input_type->text == kInputTypeTexts[4];
  result.line.plots_at_most = static_cast<int>(
      std::min<std::size_t>(config.files.size() * (two_port_touchstone ? 2 : 1), 1'000'000));
  if (!result.line.help && !result.line.version && config.files.empty()) {
    result.error = "no measurement FILE given";
  }
  return result;
}

std::string CheckCommandLinePaths(const CommandLine& line, const StandardStreams& streams) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& file : line.config.files) {
    const fs::path path = platform::headless::SystemAbsolutePath(fs::path(file), ec);
    if (ec) return file + ": " + ec.message();
    if (!path.has_filename()) return file + ": not a file name";
    if (!fs::is_directory(path.parent_path(), ec)) {
      return file + ": the folder " + path.parent_path().string() + " does not exist";
    }
  }
  if (line.config.write_plots && !fs::is_directory(line.config.plot_dir, ec)) {
    if (fs::exists(line.config.plot_dir, ec)) {
      return "the plot folder " + line.config.plot_dir + " is a file, not a folder";
    }
    return "the plot folder " + line.config.plot_dir + " does not exist";
  }
  return CheckFileClashes(line, streams);
}

std::optional<std::int64_t> ParseSourceDateEpoch(std::string_view text) {
  std::int64_t seconds = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
  if (text.empty() || ec != std::errc() || ptr != end || seconds < 0 ||
      seconds > kLastSourceDateEpoch) {
    return std::nullopt;
  }
  return seconds;
}

std::string_view UsageText() {
  return R"(Usage: velor [options] FILE...
Measures the Q factor of a microwave resonator from reflection data.
The FILEs answer the open-file dialogs in order; another data set follows
while files remain.

Setup dialog:
  --input-type TYPE      s11 (f, Re(S11), Im(S11); the default), zin
                         (f, Re(Zin), Im(Zin)), lotus (HP: ASCII Lotus 123),
                         s1p (Touchstone S 1port), s2p (Touchstone S 2port)
  --report LEVEL         none (the default), short or long
  --report-file NAME     report file name (default OUT.DAT); needs a report
  --rc TEXT              characteristic impedance in ohms (default 50.0);
                         used by zin and lotus
  --one-port             one-port resonator (the default)
  --two-port             two-port resonator: one file per port, or one s2p
Answers:
  --on-read-error WHAT   abort (the default) or retry with the next FILE
Plots:
  --plot-dir DIR         write plot-NN.svg files into DIR (default: .)
  --no-plots             write no plot files
Readings beyond the classic fit (the report and the text window say which
reading gave the results):
  --fit-band N           fit again on the points within FL +- N loaded
                         bandwidths, until the band stops changing
  --line-loss            read the detuned reflection's magnitude as the loss
                         of an uncalibrated line before a lossless coupling
  --line-length          fit the phase slope of an uncalibrated line too
  --refine               refine the fit on the resonance model itself,
                         which removes the bias of noise
  --uncertainty KIND     classic (the default: the error bounds only) or
                         statistical (1-sigma uncertainties of the refined
                         fit beside them)
Results for programs:
  --results FILE         write each port's results, and each two-port data
                         set's averages, to FILE as they are found; the form
                         follows the extension: .csv, .json or .jsonl
  --results-format FORM  csv, json or jsonl, whatever the extension
  --help                 show this text
  --version              show the version

The text window goes to standard output; message boxes, with the answer
taken, to standard error. SOURCE_DATE_EPOCH, when set, fixes the clock.
Exit status: 0 when the run ended normally or at a cancelled file choice,
1 when it stopped at an error, 2 for a wrong command line.
)";
}

}  // namespace velor
