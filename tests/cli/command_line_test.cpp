/*
 * Checks how the command's arguments become a CommandLine, or a refusal whose wording is compared
 * in full. Most tests send a list of arguments through Parse, which puts the parsed line and the
 * error text side by side, and then look at one part of the line: the setup dialog's actions, the
 * run's config or the fit options. Paths are checked in a second step, on a line that has already
 * parsed; that test writes files in a temporary folder and changes the current folder while it
 * runs. The usage text and the reading of an epoch time are tested apart from parsing.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line_paths.h"
#include "cli/file_clashes.h"
#include "platform/setup_dialog_template.h"

namespace velor {
namespace {

using platform::headless::DialogAction;
namespace setup = platform::setup;

// A command line as parsed, with the reason it was refused (empty when it
// was not) beside it, for tables of cases.
struct ParsedCommandLine {
  // After a refusal this is a default CommandLine and says nothing about the arguments, so tests
  // look at error before they rely on it.
  CommandLine line;
  std::string error;
};

// The arguments are views, so the strings behind them must live through the call; string literals
// do, and so do the named strings the path test passes.
ParsedCommandLine Parse(std::vector<std::string_view> args) {
  Outcome<CommandLine> parsed = ParseCommandLine(args);
  // The refusal is read only when there is no value, and the value is moved out only when there is
  // one.
  if (!parsed) return {{}, parsed.refusal().reason};
  return {std::move(*parsed), ""};
}

// The actions as "control:text" in the order the user carries them out.
std::vector<std::string> ActionsOf(const CommandLine& line) {
  // The text follows the colon unchanged. "1000: short output" is control 1000 with the text "
  // short output", leading space included, and "1008:" is an action without text.
  std::vector<std::string> out;
  for (const DialogAction& a : line.config.dialog_actions) {
    out.push_back(std::to_string(a.control) + ":" + a.text);
  }
  return out;
}

// An option that is not given makes no action, so a lone file leaves the list empty. In the second
// case --rc comes first among the arguments, yet its action, 1004, comes last.
TEST(CommandLine, OptionsBecomeTheUsersActionsInTheDialogsOrder) {
  struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {{"a.txt"}, {}},
      // lists, then the port, then the edits, whatever the order given
      {{"--rc", "75", "--two-port", "--report=long", "--input-type", "zin", "a.txt"},
       {"1001:f, Re(Zin), Im(Zin)", "1000: long output", "1008:", "1004:75"}},
      {{"--report-file", "r.dat", "--report", "short", "--one-port", "a.txt"},
       {"1000: short output", "1007:", "1005:r.dat"}},
      {{"--input-type=lotus", "a"}, {"1001:HP: ASCII Lotus 123"}},
      {{"--input-type", "s1p", "a"}, {"1001: Touchstone S 1port"}},
      {{"--input-type", "s2p", "a"}, {"1001: Touchstone S 2port"}},
      {{"--report", "none", "a"}, {"1000: no output file"}},
      // the last of a repeated option counts
      {{"--rc", "60", "--rc", "75", "a"}, {"1004:75"}},
      // a value that looks like an option is still the value
      {{"--report-file", "--help=x", "--report", "short", "a"},
       {"1000: short output", "1005:--help=x"}},
      // "--name=" gives the empty value; the next word stays a file
      {{"--report-file=", "--report", "short", "a"}, {"1000: short output", "1005:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ParsedCommandLine p = Parse(c.args);
    // ASSERT ends the test at a refused line, whose actions would be those of a default
    // CommandLine; a wrong list of actions below lets the other cases run on.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(ActionsOf(p.line), c.actions);
  }
}

// After "--" a word is a file even when it starts with dashes, so "--odd-name" joins the files, in
// the order given.
TEST(CommandLine, FilesAndAnswers) {
  ParsedCommandLine p = Parse({"--on-read-error", "retry", "--plot-dir", "out", "--no-plots",
                               "a.s1p", "--", "--odd-name", "b"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.line.config.files, (std::vector<std::string>{"a.s1p", "--odd-name", "b"}));
  EXPECT_TRUE(p.line.config.retry_on_read_error);
  EXPECT_FALSE(p.line.config.write_plots);
  EXPECT_EQ(p.line.config.plot_dir, "out");

  // "-" is a file; "-h" is --help
  ParsedCommandLine dash = Parse({"-", "-h"});
  ASSERT_EQ(dash.error, "");
  EXPECT_EQ(dash.line.config.files, (std::vector<std::string>{"-"}));
  EXPECT_TRUE(dash.line.help);

  // What a file alone gets: a read error is not retried, and plots are written to the current
  // folder, without those against frequency.
  ParsedCommandLine defaults = Parse({"a"});
  EXPECT_FALSE(defaults.line.config.retry_on_read_error);
  EXPECT_TRUE(defaults.line.config.write_plots);
  EXPECT_FALSE(defaults.line.frequency_plots);
  EXPECT_EQ(defaults.line.config.plot_dir, ".");
}

// The two kinds are held in different places: smith in config.write_plots, frequency in the line's
// own frequency_plots. Since write_plots starts out true, "--plots frequency" has to switch it off
// as well as set the other; the order of the names in the list does not matter.
TEST(CommandLine, PlotsNamesTheKindsOfPlotWritten) {
  struct Case {
    const char* list;
    bool smith;
    bool frequency;
  };
  const Case cases[] = {
      {"smith", true, false},
      {"frequency", false, true},
      {"smith,frequency", true, true},
      {"frequency,smith", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ParsedCommandLine p = Parse({"--plots", c.list, "a"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.line.config.write_plots, c.smith);
    EXPECT_EQ(p.line.frequency_plots, c.frequency);
  }
}

TEST(CommandLine, WrongCommandLinesSayWhy) {
  // The upper bound is the largest finite single-precision number, so 1e40 is refused although a
  // double holds it.
  const std::string kRcRange =
      "(a characteristic impedance in ohms: a number above 0, at most 3.4028235E+38)";
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // Some orders to keep when changing the parser: a results file whose form is unknown, or a
  // format without a file, is reported before --one-port and --two-port are found to clash. A
  // value's length is a rule of its own, too: the long --rc at the end is a usable impedance and
  // is refused for its length alone.
  const Case cases[] = {
      {{}, "no measurement FILE given"},
      {{"--report", "short"}, "no measurement FILE given"},
      {{"--input-type", "s3p", "a"},
       "invalid value 's3p' for --input-type (one of: s11, zin, lotus, s1p, s2p)"},
      {{"--report", "full", "a"}, "invalid value 'full' for --report (one of: none, short, long)"},
      {{"--on-read-error", "ignore", "a"},
       "invalid value 'ignore' for --on-read-error (one of: abort, retry)"},
      {{"a", "--rc"}, "option --rc needs a value"},
      // the impedance must be one the run can use: a positive number of ohms
      {{"--rc", "0", "a"}, "invalid value '0' for --rc " + kRcRange},
      {{"--rc", "-50", "a"}, "invalid value '-50' for --rc " + kRcRange},
      {{"--rc", "1e40", "a"}, "invalid value '1e40' for --rc " + kRcRange},
      {{"--rc", "nan", "a"}, "invalid value 'nan' for --rc " + kRcRange},
      {{"--rc", "abc", "a"}, "invalid value 'abc' for --rc " + kRcRange},
      {{"--rc=", "a"}, "invalid value '' for --rc " + kRcRange},
      {{"--rc", "--help=x", "a"}, "invalid value '--help=x' for --rc " + kRcRange},
      {{"--one-port", "--two-port", "a"}, "--one-port and --two-port exclude each other"},
      {{"--no-plots=yes", "a"}, "option --no-plots takes no value"},
      {{"--plots", "polar", "a"},
       "invalid value 'polar' for --plots (smith, frequency or smith,frequency)"},
      {{"--plots", "smith,", "a"},
       "invalid value 'smith,' for --plots (smith, frequency or smith,frequency)"},
      {{"--plots=", "a"}, "invalid value '' for --plots (smith, frequency or smith,frequency)"},
      {{"--plots", "frequency", "--no-plots", "a"}, "--plots and --no-plots exclude each other"},
      {{"--verdict", "--no-verdict", "a"}, "--verdict and --no-verdict exclude each other"},
      {{"--colour", "a"}, "unknown option --colour"},
      {{"--colour=red", "a"}, "unknown option --colour"},
      {{"-x", "a"}, "unknown option -x"},
      {{"-5", "a"}, "unknown option -5"},
      {{"---x", "a"}, "unknown option ---x"},
      {{"-hx", "a"}, "unknown option -hx"},
      // a flag takes no value, not even an empty one or "true"
      {{"--help="}, "option --help takes no value"},
      {{"--one-port=true", "a"}, "option --one-port takes no value"},
      {{"--plot-dir=", "a"}, "option --plot-dir needs a folder name"},
      {{"--results", "", "a"}, "option --results needs a file name"},
      {{"--input-type=", "a"},
       "invalid value '' for --input-type (one of: s11, zin, lotus, s1p, s2p)"},
      {{"--results", "q.txt", "a"},
       "the results file q.txt has no extension that names its form (.csv, .json, .jsonl): "
       "add one, or choose the form with --results-format"},
      {{"--results-format", "json", "a"}, "--results-format needs --results FILE"},
      {{"--results-format", "xml", "--results", "q.csv", "a"},
       "invalid value 'xml' for --results-format (one of: csv, json, jsonl)"},
      // the first fault counts: in the order given, then the rules between options
      {{"--colour", "--input-type", "s3p", "a"}, "unknown option --colour"},
      {{"--input-type", "s3p", "--colour", "a"},
       "invalid value 's3p' for --input-type (one of: s11, zin, lotus, s1p, s2p)"},
      {{"--colour", "--rc"}, "unknown option --colour"},
      {{"--no-plots=1", "--input-type", "s3p", "a"}, "option --no-plots takes no value"},
      {{"--input-type", "s3p", "--no-plots=1", "a"},
       "invalid value 's3p' for --input-type (one of: s11, zin, lotus, s1p, s2p)"},
      {{"--one-port", "--two-port", "--results", "q.txt", "a"},
       "the results file q.txt has no extension that names its form (.csv, .json, .jsonl): "
       "add one, or choose the form with --results-format"},
      {{"--one-port", "--two-port", "--results-format", "csv", "a"},
       "--results-format needs --results FILE"},
      {{"--help", "--two-port", "--one-port"}, "--one-port and --two-port exclude each other"},
      // a field's text is cut at 32 characters: a cut file name names another file
      {{"--report-file", "/a/folder/with/a/rather/long/name/report.dat", "a"},
       "--report-file '/a/folder/with/a/rather/long/name/report.dat' is longer than the 32 "
       "characters its field holds"},
      {{"--rc", "50.000000000000000000000000000001", "a"},
       "--rc '50.000000000000000000000000000001' is longer than the 32 characters its field "
       "holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
  // Help is accepted without a measurement file, though an empty command line is refused for
  // lacking one. It does not excuse other faults: in the table, --help with both port options is
  // still refused.
  EXPECT_EQ(Parse({"--help"}).error, "");
  EXPECT_TRUE(Parse({"--help"}).line.help);
  EXPECT_TRUE(Parse({"--version"}).line.version);
}

// The usage text, byte for byte: the groups, each option's value name and
// its description in lines of their own column.
TEST(CommandLine, UsageText) {
  // Binary mode keeps line ends as they are in the file, which a comparison byte for byte needs.
  // The two literals are joined at compile time, so VELOR_FIXTURES has to be a string literal.
  std::ifstream file(VELOR_FIXTURES "/cli/usage.txt", std::ios::binary);
  // Without this, a fixture that cannot be opened would read as an empty text and show up as a
  // wrong usage text.
  ASSERT_TRUE(file);
  // The empty braces make the end-of-stream iterator, so the string takes the file from its start
  // to its end.
  const std::string expected{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(UsageText(), expected);
}

TEST(CommandLine, ReadingsBeyondTheClassicFit) {
  const ParsedCommandLine none = Parse({"a"});
  // Any() is false as long as no reading beyond the classic fit is asked for.
  EXPECT_FALSE(none.line.fit_options.Any());

  // The options mix the two ways of giving a value, as the next word and after "=".
  const ParsedCommandLine all = Parse({"--fit-band", "2.5", "--line-loss", "--line-length",
                                       "--refine", "--uncertainty=statistical", "a"});
  ASSERT_EQ(all.error, "");
  const FitOptions& o = all.line.fit_options;
  // 2.5 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(o.fit_band, 2.5);
  EXPECT_TRUE(o.line_loss);
  EXPECT_TRUE(o.line_length);
  EXPECT_TRUE(o.refine);
  EXPECT_TRUE(o.statistical_uncertainty);
  // Options of the analysis are not the setup dialog's.
  EXPECT_TRUE(all.line.config.dialog_actions.empty());
  // Naming the classic uncertainty is the same as leaving the option out: it sets nothing.
  EXPECT_FALSE(Parse({"--uncertainty", "classic", "a"}).line.fit_options.Any());

  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // The whole text must be a number, so "3x" is refused and not read as 3. The value after "=" may
  // start with a dash, so "--fit-band=-1" fails for its range and not as an unknown option.
  const Case wrong[] = {
      {{"--fit-band", "0", "a"},
       "invalid value '0' for --fit-band (a number of loaded bandwidths above 0)"},
      {{"--fit-band=-1", "a"},
       "invalid value '-1' for --fit-band (a number of loaded bandwidths above 0)"},
      {{"--fit-band", "3x", "a"},
       "invalid value '3x' for --fit-band (a number of loaded bandwidths above 0)"},
      {{"--fit-band", "nan", "a"},
       "invalid value 'nan' for --fit-band (a number of loaded bandwidths above 0)"},
      {{"--fit-band"}, "option --fit-band needs a value"},
      {{"--refine=yes", "a"}, "option --refine takes no value"},
      {{"--uncertainty", "sigma", "a"},
       "invalid value 'sigma' for --uncertainty (one of: classic, statistical)"},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

// A delay may be negative, and its leading dash does not make the next word an option: "-4.5e-8"
// is taken as the value of --delay for each of the three kinds.
TEST(CommandLine, BackgroundAndKnownDelayForEveryKind) {
  for (const std::string_view kind : {"reflection", "notch", "transmission"}) {
    SCOPED_TRACE(kind);
    const ParsedCommandLine line =
        Parse({"--resonance", kind, "--background", "--delay", "-4.5e-8", "a"});
    ASSERT_EQ(line.error, "");
    EXPECT_TRUE(line.line.fit_options.background);
    EXPECT_EQ(line.line.fit_options.delay, -4.5e-8);
  }
  // Without --delay there is no known delay, and callers ask KnownDelay() to find that out.
  EXPECT_FALSE(Parse({"a"}).line.fit_options.KnownDelay());
  // "inf" and "nan" are numbers to the standard conversions, so refusing them takes a check that
  // the value is finite; "1e-9s" is refused for the unit left after the number.
  for (const std::string_view delay : {"x", "inf", "nan", "1e-9s"}) {
    SCOPED_TRACE(delay);
    EXPECT_EQ(Parse({"--delay", delay, "a"}).error,
              "invalid value '" + std::string(delay) +
                  "' for --delay (a finite number: the delay in seconds)");
  }
}

TEST(CommandLine, PathsMustBeReachable) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path dir =
      fs::temp_directory_path() / ("velor-command-line-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Gives the reason for refusing the paths, or an empty text when they pass. The line must parse
  // first, or its empty default would be checked in place of the arguments.
  auto check = [](std::vector<std::string_view> args) {
    ParsedCommandLine p = Parse(args);
    EXPECT_EQ(p.error, "");
    const Outcome<void> paths = CheckCommandLinePaths(p.line, StandardStreams{});
    return paths ? std::string() : paths.refusal().reason;
  };
  const std::string d = dir.string();
  const std::string missing_file = d + "/not-there.s1p";  // may not exist: the reader says so
  EXPECT_EQ(check({missing_file}), "");
  // The missing file above passes, but a missing folder on the way to it does not, and the message
  // names both.
  const std::string in_missing_folder = d + "/no-folder/a.s1p";
  EXPECT_EQ(check({in_missing_folder}),
            in_missing_folder + ": the folder " + d + "/no-folder does not exist");
  const std::string missing_plot_dir = d + "/no-plots-here";
  EXPECT_EQ(check({"--plot-dir", missing_plot_dir, missing_file}),
            "the plot folder " + missing_plot_dir + " does not exist");
  // The plot folder matters only when some plot will be written. With --no-plots a missing one
  // passes; with frequency plots alone, where write_plots is false, it is still refused.
  EXPECT_EQ(check({"--plot-dir", missing_plot_dir, "--no-plots", missing_file}), "");
  EXPECT_EQ(check({"--plot-dir", missing_plot_dir, "--plots", "frequency", missing_file}),
            "the plot folder " + missing_plot_dir + " does not exist");

  // The report file is created before any data are read: it must not be one
  // of the measurement files, however it is named.
  const fs::path old_dir = fs::current_path();
  // Relative names such as "./data.txt" and "OUT.DAT" are looked up in the current folder, so it
  // has to be the one where the files are made. This is state of the whole process, and the old
  // folder is put back at the end.
  fs::current_path(dir);
  std::ofstream("data.txt") << "1 0 0\n";
  std::ofstream("OUT.DAT") << "1 0 0\n";
  // The two names share no spelling: the report is relative with its extension, the measurement
  // file has its full path and no extension. Both lead to data.txt, and the message quotes each as
  // it was given.
  EXPECT_EQ(check({"--report", "short", "--report-file", "./data.txt", d + "/data"}),
            "the report file ./data.txt is the measurement file " + d +
                "/data, which creating the report would wipe out");
  // No --report-file is given here, so the report goes to its default name, OUT.DAT, and meets the
  // measurement file of that name.
  EXPECT_EQ(check({"--report", "long", "OUT.DAT"}),
            "the report file OUT.DAT is the measurement file OUT.DAT, which creating the report "
            "would wipe out");
  EXPECT_EQ(check({"OUT.DAT"}), "");  // no report, nothing created
  EXPECT_EQ(check({"--report", "long", "--report-file", "r.dat", "OUT.DAT"}), "");
  // Nor may a plot against frequency be one.
  std::ofstream("plot-10-frequency.svg") << "1 0 0\n";
  EXPECT_EQ(check({"--plots", "smith,frequency", "plot-10-frequency.svg"}),
            "the plot file ./plot-10-frequency.svg is the measurement file "
            "plot-10-frequency.svg, which writing the plot would wipe out");
  // The same file passes without --plots, because plots against frequency are off by default and
  // nothing would be written over it.
  EXPECT_EQ(check({"plot-10-frequency.svg"}), "");
  // The old folder comes back before the removal: some systems refuse to delete the current
  // folder, and later tests in this process would otherwise start in one that is gone.
  fs::current_path(old_dir);
  fs::remove_all(dir);
}

// The text must be digits from end to end, with no sign, space or trailing letter, and lie between
// 0 and the last second of the year 9999. That bound does not fit in 32 bits, hence the 64-bit
// type.
TEST(CommandLine, SourceDateEpoch) {
  struct Case {
    std::string_view text;
    // nullopt stands for a refused text. It differs from 0, which is a valid time, and the
    // comparison in the loop keeps the two apart.
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"0", 0},
      {"1765875907", 1765875907},
      {"253402300799", 253402300799},  // the last second of 9999
      {"253402300800", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(ParseSourceDateEpoch(c.text), c.seconds);
  }
}

}  // namespace
}  // namespace velor
