/*
 * Analyses the command line's files one by one as S21 sweeps and turns the outcomes into an exit
 * status. The results file is opened before any analysis, so a refusal there costs no work. After
 * the last file the run is finished first, then the results file is closed, then the platform
 * writes a plot window still open.
 */
#include "cli/s21_run.h"

#include <memory>
#include <ostream>
#include <string>

#include "driver/s21_run.h"
#include "results/results_file.h"
#include "text/fatal_error.h"
#include "text/fixed_text.h"

namespace velor {
namespace {

// The results file of the run, made for the S21 kinds' records; null and a
// message on `err` when it cannot be made.
std::unique_ptr<results::ResultsFile> OpenResults(const CommandLine& line, std::ostream& out,
                                                  int out_fd, std::ostream& err, bool& failed) {
  // Null alone is ambiguous: with `failed` false no results file was asked for, with `failed` true
  // it could not be made.
  failed = false;
  if (line.results_file.empty()) return nullptr;
  std::string error;
  std::unique_ptr<results::ResultsFile> file;
  constexpr auto kS21 = results::RunRecords::kS21;
  if (line.results_file != kResultsToStandardOutput) {
    file = results::ResultsFile::Create(line.results_file, line.results_format, error, kS21);
  } else if (out_fd >= 0) {
    file = results::ResultsFile::OnDescriptor(out_fd, "on standard output", line.results_format,
                                              error, kS21);
  } else {
    file =
        results::ResultsFile::OnStream(out, "on standard output", line.results_format, error, kS21);
  }
  if (!file) {
    err << "velor: " << error << '\n';
    failed = true;
  }
  return file;
}

}  // namespace

int RunS21(const CommandLine& line, platform::headless::HeadlessPlatform& platform,
           std::ostream& out, int out_fd, std::ostream& err) {
  bool failed = false;
  const std::unique_ptr<results::ResultsFile> results = OpenResults(line, out, out_fd, err, failed);
  if (failed) return 1;
  S21RunSettings settings;
  settings.kind = line.resonance;
  settings.use_s12 = line.use_s12;
  settings.report = !line.report_file.empty();
  settings.report_file = std::string(FixedText<32>(line.report_file).trimmed());
  settings.plot_numbers = line.config.write_plots;
  int status = 0;
  try {
    // The run gets a plain pointer, null when no results are wanted; `results` keeps ownership and
    // outlives it.
    S21Run run(settings, platform, results.get());
    for (const std::string& file : line.config.files) {
      const S21FileOutcome outcome = run.AnalyseFile(file);
      if (outcome.kind == S21FileOutcome::Kind::kNotRead)
        err << "velor: " << outcome.read_error << '\n';
      // One bad file does not stop the loop: if the second of three has no fit, the third is still
      // analysed and the status stays 1.
      if (outcome.kind != S21FileOutcome::Kind::kFitted) status = 1;
    }
    run.Finish();
  } catch (const FatalError& e) {
    err << "velor: " << e.what() << '\n';
    return 1;
  }
  try {
    if (results) results->Close();
    platform.Finish();
  } catch (const FatalError& e) {
    err << "velor: " << e.what() << '\n';
    status = 1;
  }
  // Most failed text-window writes throw nothing and are only remembered by the platform, so they
  // have to be asked for here.
  if (platform.text_window_error() != 0) status = 1;
  return status;
}

}  // namespace velor
