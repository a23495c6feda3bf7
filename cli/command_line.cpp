#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>
#include <vector>

#include "cli/command_line_options.h"
#include "driver/setup_dialog.h"
#include "platform/setup_dialog_template.h"

namespace velor {

namespace {

// "--colour" of "--colour=red": an option as the message names it.
std::string OptionNameOf(std::string_view word) {
  if (word.starts_with("--")) word = word.substr(0, word.find('='));
  return std::string(word);
}

// The words CLI11 leaves, in their order, read as the command always has:
// before the "--" that ends the options, a word of two characters or more
// that begins with '-' is an option, every other word is a file.
struct Leftovers {
  std::vector<std::string> files;
  std::string unknown_option;  // the first one
  // "-h", the short form of --help. It is not declared to CLI11, which would
  // read "-hx" as "-h -x"; the command refuses "-hx" as an unknown option.
  bool short_help = false;
};

Leftovers SortLeftovers(const std::vector<std::string>& words) {
  Leftovers left;
  bool options_done = false;
  for (const std::string& word : words) {
    if (options_done || word.size() < 2 || word[0] != '-') {
      left.files.push_back(word);
    } else if (word == "--") {
      options_done = true;
    } else if (word == "-h") {
      left.short_help = true;
    } else if (left.unknown_option.empty()) {
      left.unknown_option = OptionNameOf(word);
    }
  }
  return left;
}

Refusal Fault(std::string reason) { return Refusal{0, std::move(reason)}; }

// The rules between options that CLI11 holds, stated in the command's words.
// "--one-port and --two-port exclude each other"
Outcome<void> CheckExclusions(const CLI::App& app) {
  for (const CLI::Option* opt : app.get_options()) {
    for (const CLI::Option* other : opt->get_excludes()) {
      if (opt->count() > 0 && other->count() > 0) {
        return Fault(opt->get_name() + " and " + other->get_name() + " exclude each other");
      }
    }
  }
  return {};
}

// "--results-format needs --results FILE"
Outcome<void> CheckNeeds(const CLI::App& app) {
  for (const CLI::Option* opt : app.get_options()) {
    for (const CLI::Option* need : opt->get_needs()) {
      if (opt->count() > 0 && need->count() == 0) {
        return Fault(opt->get_name() + " needs " + need->get_name() + " " + need->get_type_name());
      }
    }
  }
  return {};
}

// The words in the form in which CLI11 2.1.2 reads them as the command
// always has. CLI11 reads an option word "--name=" as "--name" with the next
// word for its value, and "--flag=true" or "--flag=" as a bare flag; the
// command takes the empty value, and refuses any value for a flag. So an
// option word "--name=" is given as "--name" and an empty word, and the words
// end before a flag given a value: that is the fault to name, unless CLI11
// finds one earlier.
struct PreparedWords {
  std::vector<std::string> words;
  std::string flag_with_value;  // "--help" of "--help=x"
};

PreparedWords PrepareWords(const CLI::App& app, std::span<const std::string_view> args) {
  PreparedWords prepared;
  bool options_done = false;
  bool value_next = false;  // the word is the value of the option before it
  for (const std::string_view arg : args) {
    const bool option_word = !options_done && !value_next && arg.starts_with("--");
    value_next = false;
    options_done = options_done || (option_word && arg == "--");
    const std::size_t eq = arg.find('=');
    const CLI::Option* opt =
        option_word ? app.get_option_no_throw(std::string(arg.substr(0, eq))) : nullptr;
    const bool takes_value = opt != nullptr && opt->get_expected_max() > 0;
    if (opt != nullptr && !takes_value && eq != std::string_view::npos) {
      prepared.flag_with_value = std::string(arg.substr(0, eq));
      break;
    }
    if (takes_value && eq != std::string_view::npos && eq + 1 == arg.size()) {
      prepared.words.emplace_back(arg.substr(0, eq));
      prepared.words.emplace_back();
      continue;
    }
    value_next = takes_value && eq == std::string_view::npos;
    prepared.words.emplace_back(arg);
  }
  return prepared;
}

// Reads `args` with CLI11 into the values that `app` declares, or says why
// the reading stopped early. The words it leaves (unknown options, files)
// stay in app.remaining(), in their order.
Outcome<void> ReadOptions(CLI::App& app, std::span<const std::string_view> args) {
  app.allow_extras();
  const PreparedWords prepared = PrepareWords(app, args);
  std::vector<std::string> last_first(prepared.words.rbegin(), prepared.words.rend());
  try {
    app.parse(last_first);
  } catch (const CLI::ArgumentMismatch&) {
    // The words ended before the value of the option in the last word.
    return Fault("option " + prepared.words.back() + " needs a value");
  } catch (const CLI::ExcludesError&) {
    // CLI11 checks these rules once all words are read; JoinOptions names
    // the fault in its turn among the other rules that join the options.
  } catch (const CLI::RequiresError&) {
  } catch (const CLI::ParseError& e) {
    return Fault(e.what());  // a refused value, in the options' own words
  }
  if (!prepared.flag_with_value.empty()) {
    return Fault("option " + prepared.flag_with_value + " takes no value");
  }
  return {};
}

// The results file's form: as --results-format says, or else its extension.
Outcome<void> SettleResultsFormat(OptionValues& values) {
  CommandLine& line = values.line;
  if (line.results_file.empty()) return {};
  if (line.results_file == kResultsToStandardOutput && !values.results_format) {
    return Fault(
        "--results - needs --results-format csv, json or jsonl: standard output has no "
        "extension that names the form");
  }
  if (!values.results_format) {
    values.results_format = results::ResultsFormatOfPath(line.results_file);
  }
  if (!values.results_format) {
    return Fault("the results file " + line.results_file +
                 " has no extension that names its form (.csv, .json, .jsonl): add one, or "
                 "choose the form with --results-format");
  }
  line.results_format = *values.results_format;
  return {};
}

// The dialog's fields hold 32 characters and would cut a longer text: a cut
// file name is another file.
Outcome<void> CheckFieldLengths(const OptionValues& values) {
  for (const auto* action : {&values.rc, &values.report_file}) {
    if (*action && (*action)->text.size() > 32) {
      return Fault((*action)->option + " is longer than the 32 characters its field holds");
    }
  }
  return {};
}

// The setup dialog's actions in the order a user fills the dialog: lists,
// port, edits. A report other than none goes to the report file, OUT.DAT
// unless named. The run draws at most one plot per file, two per file for a
// two-port Touchstone file.
void GatherActions(OptionValues& values) {
  CommandLine& line = values.line;
  if (values.report && values.report->text != kOutputTypeTexts[2]) {
    line.report_file = values.report_file ? values.report_file->text : "OUT.DAT";
  }
  const bool two_port_touchstone =
      values.port && values.port->control == platform::setup::kTwoPortRadio && values.input_type &&
      values.input_type->text == kInputTypeTexts[4];
  line.plots_at_most = static_cast<int>(
      std::min<std::size_t>(line.config.files.size() * (two_port_touchstone ? 2 : 1), 1'000'000));
  for (auto* action :
       {&values.input_type, &values.report, &values.port, &values.rc, &values.report_file}) {
    if (*action) line.config.dialog_actions.push_back(std::move(**action));
  }
}

// The options of the reflection fit, which the transmission and notch fits
// have no use for.
constexpr std::string_view kReflectionOnlyOptions[] = {
    "--input-type",  "--rc",     "--one-port", "--two-port",   "--fit-band",   "--line-loss",
    "--line-length", "--refine", "--verdict",  "--no-verdict", "--uncertainty"};

// An option given that the resonator kind chosen would pass over.
Outcome<void> CheckKindOptions(const CLI::App& app, const ResonatorChoice& resonator) {
  const auto given = [&app](std::string_view name) {
    return app.get_option(std::string(name))->count() > 0;
  };
  if (!resonator.s21()) {
    for (const std::string_view name : {"--transmission-parameter", "--find-resonances"}) {
      if (given(name)) return Fault(std::string(name) + " needs --resonance transmission or notch");
    }
    return {};
  }
  const std::string kind(ResonanceKindName(resonator.kind));
  for (const std::string_view name : kReflectionOnlyOptions) {
    if (given(name)) {
      return Fault(std::string(name) + " has no use with --resonance " + kind +
                   ": it belongs to the reflection fit");
    }
  }
  if (given("--report-file") && !given("--report")) {
    return Fault("--report-file needs --report short or long");
  }
  return {};
}

// The rules that join the options once all are read: the results file's
// form, the options that need or exclude others, the dialog fields' length,
// the options of the resonator kind, the files. The first fault counts.
Outcome<void> JoinOptions(const CLI::App& app, OptionValues& values, Leftovers left) {
  CommandLine& line = values.line;
  line.config.files = std::move(left.files);
  line.help = line.help || left.short_help;
  for (Outcome<void> kept : {SettleResultsFormat(values), CheckNeeds(app), CheckExclusions(app),
                             CheckFieldLengths(values), CheckKindOptions(app, line.resonator)}) {
    if (!kept) return kept;
  }
  GatherActions(values);
  if (line.resonator.s21()) line.resonator.report_file = line.report_file;
  if (!line.help && !line.version && line.config.files.empty()) {
    return Fault("no measurement FILE given");
  }
  return {};
}

}  // namespace

Outcome<CommandLine> ParseCommandLine(std::span<const std::string_view> args) {
  OptionValues values;
  CLI::App app;
  DeclareCommand(app, values);
  const Outcome<void> read = ReadOptions(app, args);
  Leftovers left = SortLeftovers(app.remaining());
  // Reading stops at a fault in a word, so the unknown options CLI11 passed
  // over came before it; all come before the rules that join the options.
  if (!left.unknown_option.empty()) return Fault("unknown option " + left.unknown_option);
  if (!read) return read.refusal();
  if (Outcome<void> joined = JoinOptions(app, values, std::move(left)); !joined) {
    return joined.refusal();
  }
  return std::move(values.line);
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

std::string UsageText() {
  OptionValues unused;
  CLI::App app;
  DeclareCommand(app, unused);
  return app.help();
}

}  // namespace velor
