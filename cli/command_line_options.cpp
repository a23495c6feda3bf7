/*
 * Declares the velor command's options to a CLI11 app, each with its usage text and a callback
 * that checks the value and stores it in OptionValues. DeclareCommand is the entry; it calls one
 * function per topic, and these build on small helpers that add a value, a choice, a flag or a
 * setup dialog action. Parsing then runs the callbacks, which write through references into the
 * caller's OptionValues, so that object must stay in place until parsing is over. A refused value
 * leaves a callback as a CLI::ValidationError. Rules between options are only registered here,
 * with needs and excludes.
 */
#include "cli/command_line_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/usage_formatter.h"
#include "driver/setup_dialog.h"
#include "platform/setup_dialog_template.h"
#include "text/free_form.h"
#include "text/line_source.h"

namespace velor {

namespace {

using platform::headless::DialogAction;
namespace setup = platform::setup;

// An option's place in the usage text.
struct Usage {
  // The views refer to string literals; AddValue and AddFlag copy them into strings when they hand
  // them to CLI11.
  std::string_view group;
  std::string_view name;
  std::string_view value_name;  // none for a flag
  std::string_view help;        // in the lines the usage text shows
};

constexpr std::string_view kSetupDialog = "Setup dialog";
constexpr std::string_view kAnswers = "Answers";
constexpr std::string_view kPlots = "Plots";
constexpr std::string_view kReadings =
    "Readings beyond the classic fit (the report and the text window say which reading gave the "
    "results)";
constexpr std::string_view kResults = "Results for programs";
constexpr std::string_view kResonance = "Resonator kind";
// --help and --version belong to no group: they close the list.
constexpr std::string_view kNoGroup = "";

// Pairs the word typed on the command line with the text of the list item it selects.
struct Choice {
  std::string_view word;
  std::string_view list_text;
};

// The words for the setup dialog's list items, in the usage text's order.
constexpr std::array<Choice, 5> kInputTypes{{{"s11", kInputTypeTexts[0]},
                                             {"zin", kInputTypeTexts[1]},
                                             {"lotus", kInputTypeTexts[2]},
                                             {"s1p", kInputTypeTexts[3]},
                                             {"s2p", kInputTypeTexts[4]}}};
// Items are matched by text, not by position, so "none" can come first here although its text is
// the third in kOutputTypeTexts.
constexpr std::array<Choice, 3> kReports{
    {{"none", kOutputTypeTexts[2]}, {"short", kOutputTypeTexts[0]}, {"long", kOutputTypeTexts[1]}}};

// "invalid value '0' for --fit-band (a number of loaded bandwidths above 0)"
CLI::ValidationError Refusal(std::string_view value, std::string_view name,
                             std::string_view wanted) {
  // Builds the error but does not throw it; the callbacks do. ReadOptions catches it as a
  // ParseError and passes this text on as the reason of the refusal.
  return CLI::ValidationError("invalid value '" + std::string(value) + "' for " +
                              std::string(name) + " (" + std::string(wanted) + ")");
}

// The separator goes before every word but the first: {"csv", "json"} gives "csv, json", and an
// empty list gives an empty text.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

// The impedance text as the run reads it (its first number), when that is
// a number of ohms above 0 that the field's single precision holds.
bool IsImpedanceInRange(const std::string& text) {
  // The start value 0 fails the test below, so a reading that left rc untouched would be refused
  // too. The finiteness test turns away an infinity, which is above 0.
  text::TextLineSource source(text);
  float rc = 0.0F;
  return text::ReadFreeForm(source, 1, {&rc}) == text::ReadResult::kSuccess && std::isfinite(rc) &&
         rc > 0.0F;
}

// `option` keeps the option as the user would recognise it, for example "--rc '75'", so that a
// later message such as the one from CheckFieldLengths can name it.
DialogAction Action(DialogAction::Kind kind, int control, std::string_view text,
                    std::string option) {
  DialogAction a;
  a.kind = kind;
  a.control = control;
  a.text = std::string(text);
  a.option = std::move(option);
  return a;
}

// An option with a value, which `take` checks and keeps. Each value is taken
// as CLI11 reads it; a repeated option's last value counts.
CLI::Option* AddValue(CLI::App& app, const Usage& usage,
                      std::function<void(const std::string&)> take) {
  // trigger_on_parse runs `take` as soon as the value is read. Without it CLI11 would hold the
  // values back until the words are used up: faults would then surface in the order of declaration
  // instead of the order typed, and a second value for the same option would be an error instead
  // of replacing the first.
  return app
      .add_option_function<std::string>(std::string(usage.name), std::move(take),
                                        std::string(usage.help))
      ->type_name(std::string(usage.value_name))
      ->group(std::string(usage.group))
      ->trigger_on_parse();
}

// An option whose value is one of `words`.
CLI::Option* AddChoice(CLI::App& app, const Usage& usage, std::vector<std::string> words,
                       std::function<void(const std::string&)> take) {
  // The callback outlives this call, so it owns its copies of the name, the words and `take`.
  return AddValue(app, usage,
                  [name = std::string(usage.name), words = std::move(words),
                   take = std::move(take)](const std::string& word) {
                    // The comparison is exact: "S11" or an empty value is refused where "s11" is
                    // listed. For --report x the message reads "invalid value 'x' for --report
                    // (one of: none, short, long)".
                    if (std::find(words.begin(), words.end(), word) == words.end()) {
                      throw Refusal(word, name, "one of: " + Joined(words));
                    }
                    // `take` sees only listed words, so the callbacks built on AddChoice look a
                    // word up without handling a miss.
                    take(word);
                  });
}

// An option without a value.
CLI::Option* AddFlag(CLI::App& app, const Usage& usage, std::function<void()> set) {
  // Unlike a value, a flag has no trigger_on_parse: CLI11 calls `set` after the words are read,
  // hence after the callbacks of the options with values. DeclareEveryResonance has to allow for
  // that order.
  return app.add_flag_callback(std::string(usage.name), std::move(set), std::string(usage.help))
      ->group(std::string(usage.group));
}

// An option that chooses an item of a setup dialog list.
template <std::size_t N>
CLI::Option* AddListChoice(CLI::App& app, const Usage& usage, const std::array<Choice, N>& choices,
                           int list, std::optional<DialogAction>& action) {
  // AddChoice needs the words alone, for its check and its message; the list texts stay in
  // `choices`.
  std::vector<std::string> words;
  for (const Choice& choice : choices) words.emplace_back(choice.word);
  // `choices` and `action` are captured by reference and used only during parsing. The arrays
  // passed here have static storage, and `action` belongs to the caller's OptionValues; a
  // temporary array would dangle.
  return AddChoice(
      app, usage, std::move(words),
      [&choices, list, &action, name = std::string(usage.name)](const std::string& word) {
        // The search cannot end without a match, because AddChoice has already refused words
        // outside `choices`.
        const auto chosen = std::find_if(choices.begin(), choices.end(),
                                         [&](const Choice& choice) { return choice.word == word; });
        // For --report short this stores a kChooseItem action on the output list with the text
        // kOutputTypeTexts[0] and the option "--report short".
        action =
            Action(DialogAction::Kind::kChooseItem, list, chosen->list_text, name + " " + word);
      });
}

// An option whose value is typed into a setup dialog field.
CLI::Option* AddTyping(CLI::App& app, const Usage& usage, int field,
                       std::optional<DialogAction>& action) {
  return AddValue(
      app, usage, [field, &action, name = std::string(usage.name)](const std::string& text) {
        // The text is kept as typed, without a check; GatherActions and CheckFieldLengths work on
        // it once the whole command line is read.
        action = Action(DialogAction::Kind::kType, field, text, name + " '" + text + "'");
      });
}

// An option that clicks a setup dialog radio button.
CLI::Option* AddClick(CLI::App& app, const Usage& usage, int radio,
                      std::optional<DialogAction>& action) {
  // A click carries no text, so the radio button's control number alone tells what was chosen.
  return AddFlag(app, usage, [radio, &action, name = std::string(usage.name)] {
    action = Action(DialogAction::Kind::kClick, radio, "", name);
  });
}

// Each option fills its own slot in `values` instead of appending to a list. GatherActions later
// queues the filled slots in the order the dialog needs, whatever order the user typed, and an
// empty slot means the option was not given.
void DeclareSetupDialog(CLI::App& app, OptionValues& values) {
  AddListChoice(app,
                {kSetupDialog, "--input-type", "TYPE",
                 "s11 (f, Re(S11), Im(S11); the default), zin\n"
                 "(f, Re(Zin), Im(Zin)), lotus (HP: ASCII Lotus 123),\n"
                 "s1p (Touchstone S 1port), s2p (Touchstone S 2port)"},
                kInputTypes, setup::kInputList, values.input_type);
  AddListChoice(app, {kSetupDialog, "--report", "LEVEL", "none (the default), short or long"},
                kReports, setup::kOutputList, values.report);
  // A name of 33 characters passes here and is refused in CheckFieldLengths, after the reading of
  // the words.
  AddTyping(
      app,
      {kSetupDialog, "--report-file", "NAME", "report file name (default OUT.DAT); needs a report"},
      setup::kFileNameEdit, values.report_file);
  // The impedance is refused here unless the run could use it: a text that
  // is no positive number would stop the run or give a fit without meaning.
  AddValue(app,
           {kSetupDialog, "--rc", "TEXT",
            "characteristic impedance in ohms (default 50.0);\n"
            "used by zin and lotus"},
           [&action = values.rc](const std::string& text) {
             // IsImpedanceInRange only judges the text. The action keeps the original characters,
             // not the parsed number, so the run reads the field for itself.
             if (!IsImpedanceInRange(text)) {
               throw Refusal(text, "--rc",
                             "a characteristic impedance in ohms: a number above 0, at most "
                             "3.4028235E+38");
             }
             action = Action(DialogAction::Kind::kType, setup::kImpedanceEdit, text,
                             "--rc '" + text + "'");
           });
  // The pointer is kept because --two-port registers its exclusion against this option.
  CLI::Option* one_port =
      AddClick(app, {kSetupDialog, "--one-port", "", "one-port resonator (the default)"},
               setup::kOnePortRadio, values.port);
  // Both radio options write values.port. Without the exclusion, giving both would leave just one
  // click, that of --two-port, whose callback runs later.
  AddClick(app,
           {kSetupDialog, "--two-port", "", "two-port resonator: one file per port, or one s2p"},
           setup::kTwoPortRadio, values.port)
      ->excludes(one_port);
}

// The plots `--plots` names: "smith", "frequency" or both, comma-separated.
std::optional<std::pair<bool, bool>> PlotKindsOf(std::string_view text) {
  // For "smith,frequency" the first pass takes "smith" and cuts the text to "frequency"; the
  // second finds no comma and ends with both true. An empty word is refused, so "", "smith," and
  // ",smith" give nothing, while a repeated word is harmless.
  bool smith = false;
  bool frequency = false;
  for (;;) {
    const std::size_t comma = text.find(',');
    // When no comma is left, `comma` is npos and substr returns the whole rest, which makes the
    // last word need no special case.
    const std::string_view word = text.substr(0, comma);
    if (word == "smith") {
      smith = true;
    } else if (word == "frequency") {
      frequency = true;
    } else {
      return std::nullopt;
    }
    // This test must come before the cut: npos + 1 wraps to 0, so the text would not shrink and
    // the loop would not end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return std::pair{smith, frequency};
}

// These callbacks write directly to the CommandLine and its config, since no dialog action is
// involved. Options that are not given leave the defaults of those structs in force.
void DeclareAnswersAndPlots(CLI::App& app, CommandLine& line) {
  platform::headless::HeadlessConfig& config = line.config;
  // Both words store a value, so a later "abort" takes back an earlier "retry".
  AddChoice(
      app, {kAnswers, "--on-read-error", "WHAT", "abort (the default) or retry with the next FILE"},
      {"abort", "retry"},
      [&config](const std::string& word) { config.retry_on_read_error = word == "retry"; });
  AddFlag(app,
          {kAnswers, "--quiet", "",
           "no summary of the results on standard error (one\n"
           "is written on a terminal when no report is asked for)"},
          [&line] { line.quiet = true; });
  AddValue(app, {kPlots, "--plot-dir", "DIR", "write plot-NN.svg files into DIR (default: .)"},
           [&config](const std::string& dir) {
             // An empty value does reach this point: PrepareWords turns "--plot-dir=" into the
             // option and an empty word.
             if (dir.empty()) throw CLI::ValidationError("option --plot-dir needs a folder name");
             config.plot_dir = dir;
           });
  CLI::Option* plots =
      AddValue(app,
               {kPlots, "--plots", "LIST",
                "the plots of each port, comma-separated: smith (the\n"
                "default: the Smith chart, plot-NN.svg) and frequency\n"
                "(|S| in dB, phase and residual |data - fit| against\n"
                "frequency, plot-NN-frequency.svg)"},
               [&line](const std::string& text) {
                 // The list replaces the default instead of adding to it: "frequency" alone yields
                 // {false, true} and so switches the Smith charts off.
                 const auto kinds = PlotKindsOf(text);
                 if (!kinds) throw Refusal(text, "--plots", "smith, frequency or smith,frequency");
                 line.config.write_plots = kinds->first;
                 line.frequency_plots = kinds->second;
               });
  // Clears write_plots only; frequency_plots is off unless --plots turns it on.
  CLI::Option* no_plots = AddFlag(app, {kPlots, "--no-plots", "", "write no plot files"},
                                  [&config] { config.write_plots = false; });
  // Together the two would half cancel: --no-plots runs last and clears write_plots, but
  // frequency_plots would stay as --plots set it.
  plots->excludes(no_plots);
}

// A number of loaded bandwidths: the whole text, finite and above 0.
std::optional<double> BandwidthsOf(std::string_view text) {
  // from_chars skips no leading blanks, takes no '+' and ignores the locale.
  double bandwidths = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, bandwidths);
  // ptr must reach the end, so "5x" is refused although 5 was read. from_chars also accepts "inf"
  // and "nan", which is why finiteness is tested; "1e999" already fails with an out-of-range
  // error. Zero is refused as well, since a band of no width would hold no range of frequencies.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(bandwidths) ||
      bandwidths <= 0.0) {
    return std::nullopt;
  }
  return bandwidths;
}

// Each option sets one field of FitOptions, and nothing here weighs them against each other except
// --verdict and --no-verdict. That the reflection options suit the chosen resonator kind is
// checked later, in CheckKindOptions.
void DeclareReadings(CLI::App& app, FitOptions& fit) {
  AddValue(app,
           {kReadings, "--fit-band", "N",
            "fit again on the points within FL +- N loaded\n"
            "bandwidths, until the band stops changing"},
           [&fit](const std::string& text) {
             const std::optional<double> bandwidths = BandwidthsOf(text);
             if (!bandwidths) {
               throw Refusal(text, "--fit-band", "a number of loaded bandwidths above 0");
             }
             // Reached only with a finite number above 0, so the fit need not expect another value
             // from the command line.
             fit.fit_band = *bandwidths;
           });
  AddFlag(app,
          {kReadings, "--line-loss", "",
           "read the detuned reflection's magnitude as the loss\n"
           "of an uncalibrated line before a lossless coupling"},
          [&fit] { fit.line_loss = true; });
  AddFlag(app, {kReadings, "--line-length", "", "fit the phase slope of an uncalibrated line too"},
          [&fit] { fit.line_length = true; });
  AddFlag(app,
          {kReadings, "--refine", "",
           "refine the fit on the resonance model itself,\n"
           "which removes the bias of noise"},
          [&fit] { fit.refine = true; });
  // Kept so that --no-verdict can exclude it; the two flags set different fields, so neither would
  // undo the other.
  CLI::Option* verdict = AddFlag(app,
                                 {kReadings, "--verdict", "",
                                  "check the classic fit against its residuals and the\n"
                                  "sweep (always done with a reading above, and for\n"
                                  "the results file)"},
                                 [&fit] { fit.verdict = true; });
  // Clears verdict_in_records and leaves `verdict` alone.
  AddFlag(app,
          {kReadings, "--no-verdict", "",
           "leave the classic fit's verdict out of the results\n"
           "file too"},
          [&fit] { fit.verdict_in_records = false; })
      ->excludes(verdict);
  // "classic" stores false instead of doing nothing, so that it overrides an earlier
  // "statistical".
  AddChoice(app,
            {kReadings, "--uncertainty", "KIND",
             "classic (the default) or statistical (the refined\n"
             "fit and its 1-sigma uncertainties; every reading\n"
             "prints its own beside the classic error bounds)"},
            {"classic", "statistical"}, [&fit](const std::string& word) {
              fit.statistical_uncertainty = word == "statistical";
            });
}

// A number of seconds (or the reciprocal of the file's frequency unit): the
// whole text, finite.
std::optional<double> DelayOf(std::string_view text) {
  // Parses as BandwidthsOf does but sets no lower limit: 0 and negative delays such as "-2e-9" are
  // accepted.
  double delay = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, delay);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(delay)) return std::nullopt;
  return delay;
}

// The model of the sweep's surroundings, for every resonator kind.
void DeclareSurroundings(CLI::App& app, FitOptions& fit) {
  // --background and --delay are absent from kReflectionOnlyOptions, so CheckKindOptions lets them
  // through for the S21 kinds too.
  AddFlag(app,
          {kReadings, "--background", "",
           "fit the background with the resonance: a slope of\n"
           "|S21| across the sweep, or a reflection's line length"},
          [&fit] { fit.background = true; });
  AddValue(app,
           {kReadings, "--delay", "T",
            "hold the cable delay at T, known from a calibration,\n"
            "in seconds for frequencies in Hz (ns for GHz)"},
           [&fit](const std::string& text) {
             // The number is stored without conversion; its unit has to be the reciprocal of the
             // unit the file's frequencies are in.
             const std::optional<double> delay = DelayOf(text);
             if (!delay) throw Refusal(text, "--delay", "a finite number: the delay in seconds");
             fit.delay = *delay;
           });
}

// The file name and the form are stored separately, because --results-format may come before or
// after --results. SettleResultsFormat joins them once both are known and falls back to the
// extension only when values.results_format is still empty.
void DeclareResults(CLI::App& app, OptionValues& values) {
  CLI::Option* results =
      AddValue(app,
               {kResults, "--results", "FILE",
                "write each port's results, and each two-port data\n"
                "set's averages, to FILE as they are found; the form\n"
                "follows the extension: .csv, .json or .jsonl;\n"
                "- for standard output (the text window then goes\n"
                "to standard error)"},
               [&values](const std::string& file) {
                 // An empty results_file means that no results file is wanted, so accepting an
                 // empty name would silently drop the request.
                 if (file.empty()) throw CLI::ValidationError("option --results needs a file name");
                 values.line.results_file = file;
               });
  // The needs rule makes the form alone a fault, which CheckNeeds words as "--results-format needs
  // --results FILE".
  AddChoice(app,
            {kResults, "--results-format", "FORM", "csv, json or jsonl, whatever the extension"},
            {"csv", "json", "jsonl"},
            [&values](const std::string& word) {
              values.results_format = results::ResultsFormatOfName(word);
            })
      ->needs(results);
}

void DeclareResonance(CLI::App& app, CommandLine& line) {
  // The result of ResonanceKindNamed is dereferenced without a test, so a word added to this list
  // must be one that function knows.
  AddChoice(app,
            {kResonance, "--resonance", "KIND",
             "reflection (the default: S11 or Zin at a port),\n"
             "transmission (S21 through the resonator) or notch\n"
             "(S21 past a side-coupled resonator); the two S21\n"
             "kinds read .s2p files or lines of f Re Im"},
            {"reflection", "transmission", "notch"},
            [&line](const std::string& word) { line.resonator.kind = *ResonanceKindNamed(word); });
  // Accepted here for any kind; CheckKindOptions refuses it when the kind is reflection, which can
  // be judged only after --resonance has been read.
  AddChoice(
      app,
      {kResonance, "--transmission-parameter", "S", "s21 (the default) or s12, from a .s2p file"},
      {"s21", "s12"}, [&line](const std::string& word) { line.resonator.use_s12 = word == "s12"; });
}

// Two numbers "A,B" with A < B; nothing for any other text.
std::optional<std::pair<double, double>> RangeOf(std::string_view text) {
  // "1e3,1e7" gives 1000 and 10000000. Only the first comma splits, so in "1,2,3" the second part
  // is "2,3", whose number stops short of its end, and the text is refused.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view word) -> std::optional<double> {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // An empty part, as in ",5", is no number for from_chars, and the blank in "1, 2" is not
    // skipped; both give nothing.
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
      return std::nullopt;
    }
    return value;
  };
  const auto low = number(text.substr(0, comma));
  const auto high = number(text.substr(comma + 1));
  // Equal bounds are refused too: "5,5" spans no range.
  if (!low || !high || !(*low < *high)) return std::nullopt;
  return std::pair{*low, *high};
}

void DeclareEveryResonance(CLI::App& app, CommandLine& line) {
  // The bounds are kept aside and joined to the choice once all options
  // are read, so that their order does not matter.
  CLI::Option* find = AddFlag(app,
                              {kResonance, "--find-resonances", "",
                               "find every resonance of each sweep and fit each\n"
                               "in its own band: one record per resonance"},
                              [&line] {
                                // The test matters because this flag's callback runs after those
                                // of the bounds below. Assigning FinderBounds{} unconditionally
                                // would wipe a --q-range already stored.
                                if (!line.resonator.every_resonance) {
                                  line.resonator.every_resonance = FinderBounds{};
                                }
                              });
  // Creates the bounds at first use and returns the same object afterwards, so several options
  // each change their part and leave the rest at its defaults. The lambda is copied into the
  // callbacks; what it refers to is `line`, not a local of this function.
  const auto bounds = [&line]() -> FinderBounds& {
    if (!line.resonator.every_resonance) line.resonator.every_resonance = FinderBounds{};
    return *line.resonator.every_resonance;
  };
  // A bound without --find-resonances would fill every_resonance by itself. The needs rule on each
  // of the three options turns that into a fault instead of a search nobody asked for.
  AddValue(app,
           {kResonance, "--frequency-range", "LOW,HIGH",
            "search only these frequencies (the file's unit)"},
           [bounds](const std::string& text) {
             const auto range = RangeOf(text);
             if (!range)
               throw Refusal(text, "--frequency-range", "two numbers LOW,HIGH, LOW < HIGH");
             // Stored only after the check, so a refused text does not create the bounds.
             bounds().f_low = range->first;
             bounds().f_high = range->second;
           })
      ->needs(find);
  AddValue(app,
           {kResonance, "--q-range", "MIN,MAX",
            "the loaded Q the resonances may have (default\n"
            "1e3,1e7): the broadest and narrowest looked for"},
           [bounds](const std::string& text) {
             const auto range = RangeOf(text);
             // RangeOf has already ensured MIN < MAX, so testing MIN alone puts both above 0:
             // "0,1e6" is refused. --frequency-range has no such test.
             if (!range || !(range->first > 0.0)) {
               throw Refusal(text, "--q-range", "two numbers MIN,MAX, 0 < MIN < MAX");
             }
             bounds().min_loaded_q = range->first;
             bounds().max_loaded_q = range->second;
           })
      ->needs(find);
  AddValue(app,
           {kResonance, "--min-depth", "N",
            "keep resonances that depart from the line by N\n"
            "times the noise or more"},
           [bounds](const std::string& text) {
             double depth = 0.0;
             const auto [end, error] =
                 std::from_chars(text.data(), text.data() + text.size(), depth);
             // 0 is allowed here, unlike in BandwidthsOf; the finiteness test catches "nan", which
             // would slip past the comparison with 0.
             if (error != std::errc{} || end != text.data() + text.size() ||
                 !std::isfinite(depth) || depth < 0.0) {
               throw Refusal(text, "--min-depth", "a number of 0 or more");
             }
             bounds().min_depth = depth;
           })
      ->needs(find);
}

// The flags only record the wish. JoinOptions reads them to waive the need for a FILE, and also
// sets `help` for "-h", which is not declared here.
void DeclareHelp(CLI::App& app, CommandLine& line) {
  AddFlag(app, {kNoGroup, "--help", "", "show this text"}, [&line] { line.help = true; });
  AddFlag(app, {kNoGroup, "--version", "", "show the version"}, [&line] { line.version = true; });
}

}  // namespace

// Both ParseCommandLine and UsageText call this, so the help text and the parser share one set of
// declarations. The app must be newly made, since declaring a name twice is an error in CLI11. The
// order of the calls below also decides which fault is named first when several needs or excludes
// rules are broken, because CheckNeeds and CheckExclusions walk the options as declared.
void DeclareCommand(CLI::App& app, OptionValues& values) {
  app.name("velor");
  app.description(
      "Measures the Q factor of a microwave resonator from reflection data.\n"
      "The FILEs answer the open-file dialogs in order; another data set follows\n"
      "while files remain.");
  app.footer(
      "The text window goes to standard output; message boxes, with the answer\n"
      "taken, to standard error. SOURCE_DATE_EPOCH, when set, fixes the clock.\n"
      "Exit status: 0 when the run ended normally or at a cancelled file choice,\n"
      "1 when it stopped at an error, 2 for a wrong command line.");
  // The files are not declared as a positional option: they stay among the words CLI11 leaves
  // over, so their name for the usage text is supplied here.
  app.formatter(std::make_shared<UsageFormatter>("FILE..."));
  // This must come before DeclareHelp: a CLI11 app starts with its own "-h,--help", and adding a
  // second --help beside it would throw.
  app.set_help_flag();  // CLI11's own: --help is declared as the other options are
  DeclareSetupDialog(app, values);
  DeclareAnswersAndPlots(app, values.line);
  DeclareReadings(app, values.line.fit_options);
  DeclareSurroundings(app, values.line.fit_options);
  DeclareResults(app, values);
  DeclareResonance(app, values.line);
  DeclareEveryResonance(app, values.line);
  DeclareHelp(app, values.line);
}

}  // namespace velor
