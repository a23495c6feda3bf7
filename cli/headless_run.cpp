#include "cli/headless_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/command_line_paths.h"
#include "cli/file_clashes.h"
#include "cli/fit_tally.h"
#include "cli/frequency_plots.h"
#include "cli/terminal_summary.h"
#include "driver/divori.h"
#include "driver/program_state.h"
#include "results/results_file.h"
#include "text/fatal_error.h"
#include "text/fixed_text.h"
#include "text/terminal_text.h"

namespace velor {

namespace {

int UsageError(std::ostream& err, std::string_view reason) {
  err << "velor: " << reason << " (see velor --help)\n";
  return 2;
}

// Why the report file cannot be created, when that is plain before the run:
// another run holds it, or the file or its folder may not be written.
// Checked before the results file is created, so a refused run cuts
// nothing. The report itself is locked when the run opens it.
std::string ReportCannotBeCreated(const CommandLine& line) {
  const FixedText<32> field(line.report_file);
  const std::string name(field.trimmed());
  if (name.empty()) return {};
  const std::string cannot = "Cannot create the report file " + name + ": ";
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (errno == ENOENT && ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
      return cannot + std::strerror(errno);
    }
    return {};
  }
  struct stat status {};
  const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  const bool held = !folder && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  if (folder) return cannot + std::strerror(EISDIR);
  if (held) {
    return cannot +
           "another run is writing it (wait for that run to end, or name another report file)";
  }
  if (::access(name.c_str(), W_OK) != 0) return cannot + std::strerror(errno);
  return {};
}

int RunCommand(std::span<const std::string_view> args, const char* source_date_epoch,
               std::ostream& out, std::ostream& err, const StandardStreams& streams) {
  Outcome<CommandLine> parsed = ParseCommandLine(args);
  if (!parsed) return UsageError(err, parsed.refusal().reason);
  CommandLine& line = *parsed;
  if (line.help) {
    out << UsageText() << std::flush;
    return 0;
  }
  if (line.version) {
    out << kVersionText << '\n' << std::flush;
    return 0;
  }
  if (const Outcome<void> paths = CheckCommandLinePaths(line, streams); !paths) {
    return UsageError(err, paths.refusal().reason);
  }
  if (source_date_epoch != nullptr) {
    line.config.fixed_time = ParseSourceDateEpoch(source_date_epoch);
    if (!line.config.fixed_time) {
      const std::string_view text(source_date_epoch);
      const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
      if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        return UsageError(err, "SOURCE_DATE_EPOCH '" + std::string(text) +
                                   "' is out of range: it must lie between 0 and " +
                                   std::to_string(kLastSourceDateEpoch) + " seconds");
      }
      return UsageError(err, "SOURCE_DATE_EPOCH is not a whole number of seconds: '" +
                                 std::string(source_date_epoch) + "'");
    }
  }
  // Nothing is created or cut before every check has passed and no other
  // run holds a file this one writes.
  if (std::string held = ReportCannotBeCreated(line); !held.empty()) {
    err << "velor: " << held << '\n';
    return 1;
  }
  auto state = std::make_unique<ProgramState>();
  state->fit_options = line.fit_options;
  state->resonator = line.resonator;
  const bool results_out = line.results_file == kResultsToStandardOutput;
  std::unique_ptr<results::ResultsFile> results_file;
  if (!line.results_file.empty()) {
    const auto records = line.resonator.every_resonance ? results::RunRecords::kResonances
                         : line.resonator.s21()         ? results::RunRecords::kS21
                                                        : results::RunRecords::kReflection;
    auto opened =
        !results_out ? results::ResultsFile::Create(line.results_file, line.results_format, records)
        : streams.out >= 0 ? results::ResultsFile::OnDescriptor(streams.out, "on standard output",
                                                                line.results_format, records)
                           : results::ResultsFile::OnStream(out, "on standard output",
                                                            line.results_format, records);
    if (!opened) {
      err << "velor: " << opened.refusal().reason << '\n';
      return 1;
    }
    results_file = std::move(*opened);
    state->results_observer = results_file.get();
  }
  std::unique_ptr<FrequencyPlotWriter> frequency_plots;
  if (line.frequency_plots) {
    frequency_plots =
        std::make_unique<FrequencyPlotWriter>(line.config.plot_dir, line.config.window_width,
                                              line.config.window_height, state->results_observer);
    state->results_observer = frequency_plots.get();
  }
  FitTally tally(state->results_observer);
  state->results_observer = &tally;
  // A person at a terminal sees the results without opening a file; the
  // text window itself stays as it always was.
  std::unique_ptr<TerminalSummary> summary;
  if (!line.quiet && line.report_file.empty() && !results_out && streams.out >= 0 &&
      ::isatty(streams.out) == 1) {
    summary = std::make_unique<TerminalSummary>(state->results_observer);
    state->results_observer = summary.get();
  }
  // With the records on standard output, the text window moves to standard
  // error.
  std::ostream& text_window = results_out ? err : out;
  if (results_out) line.config.text_window_stream = "standard error";
  const std::string text_window_name = line.config.text_window_stream;
  platform::headless::HeadlessPlatform platform(std::move(line.config), text_window, err);
  int status = 0;
  RunEnd end;
  auto fail = [&](std::string_view reason) {
    text_window.flush();
    if (status == 0) err << "velor: " << reason << '\n';
    status = 1;
  };
  try {
    end = DIVORI(*state, platform);
  } catch (const FatalError& e) {
    fail(e.what());
  } catch (const std::exception& e) {
    fail(std::string("unexpected error: ") + e.what());
  }
  // The records written so far stay, whatever stopped the run.
  if (results_file) {
    try {
      results_file->Close();
    } catch (const FatalError& e) {
      fail(e.what());
    }
  }
  // The plots drawn before a stop are kept too.
  try {
    platform.Finish();
  } catch (const FatalError& e) {
    fail(e.what());
  }
  if (summary && !summary->text().empty()) {
    text_window.flush();
    err << summary->text();
  }
  if (platform.missing_file_port() != 0 && status == 0 && !end.refusal) {
    // The command gave fewer files than the data set needs: not a normal end.
    const int port = platform.missing_file_port();
    err << "velor: the files ran out inside a data set: "
        << (port > 0 ? "port " + std::to_string(port) + " has" : std::string("a port has"))
        << " no file, so the data set was cancelled\n";
    status = kStatusFilesRanOut;
  }
  if (tally.not_fitted() > 0 && status == 0 && !end.refusal) {
    // A fit without results is no success, though the run went on.
    fail(std::to_string(tally.not_fitted()) + " of " +
         std::to_string(tally.fitted() + tally.not_fitted()) +
         " fits failed: the text window says why");
  }
  if (end.refusal) {
    // The file, the line and the reason on a line of their own.
    fail("the run ended at a measurement file that could not be read\nvelor: " +
         end.refusal->Message());
  }
  // Text-window lines that never reached standard output (a full disk, a
  // closed pipe) make the run a failure, not a silent success.
  errno = 0;
  text_window.flush();
  if (!text_window) {
    const int reason = platform.text_window_error() != 0 ? platform.text_window_error() : errno;
    fail("cannot write the text window to " + text_window_name +
         (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()));
  }
  // Messages that could not be shown leave no one to tell but the status.
  err.flush();
  if (!err) status = 1;
  return status;
}

}  // namespace

int RunHeadless(std::span<const std::string_view> args, const char* source_date_epoch,
                std::ostream& out, std::ostream& err, const StandardStreams& streams) {
  // Messages name files and quote their text: shown so a terminal cannot act
  // on them.
  text::TerminalSafeBuffer safe_buffer(err.rdbuf());
  std::ostream safe_err(&safe_buffer);
  const int status = RunCommand(args, source_date_epoch, out, safe_err, streams);
  safe_err.flush();
  return status;
}

}  // namespace velor
