#include "cli/s21_run.h"

#include <memory>
#include <ostream>
#include <variant>

#include "analysis/record_of.h"
#include "analysis/s21_record.h"
#include "analysis/s21_report.h"
#include "input/s21_sweep_file.h"
#include "plot/s21_circle_plot.h"
#include "results/results_file.h"
#include "text/fatal_error.h"

namespace velor {
namespace {

// The results file of the run, made for the S21 kinds' records; null and a
// message on `err` when it cannot be made.
std::unique_ptr<results::ResultsFile> OpenResults(const CommandLine& line, std::ostream& out,
                                                  int out_fd, std::ostream& err, bool& failed) {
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
  int status = 0;
  int unit = 0;
  int data_set = 0;
  for (const std::string& file : line.config.files) {
    ++data_set;
    const auto read = ReadS21Sweep(file, line.use_s12);
    if (const auto* reason = std::get_if<std::string>(&read)) {
      err << "velor: " << *reason << '\n';
      status = 1;
      continue;
    }
    const S21SweepData& sweep = std::get<S21SweepData>(read);
    S21Record record = AnalyseS21Sweep(line.resonance, {sweep.f, sweep.s21, sweep.s11, sweep.s22});
    record.data_set = data_set;
    record.file = AbsolutePath(file);
    record.frequency_unit = sweep.frequency_unit;
    try {
      if (!record.fit) {
        for (const std::string& text : S21FailureLines(record.fit_failure, file)) {
          platform.WriteTextLine(text);
        }
        status = 1;
      } else {
        std::vector<std::string> lines =
            S21ReportLines(*record.fit, file, sweep.frequency_unit, sweep.reading_note);
        lines.insert(lines.end(), record.warnings.begin(), record.warnings.end());
        for (const std::string& text : lines) platform.WriteTextLine(text);
        DrawS21Circle(platform, ++unit, *record.fit, sweep.f, sweep.s21, lines);
        if (line.config.write_plots) record.plot_number = unit;
      }
      if (results) results->S21Analysed(record);
    } catch (const FatalError& e) {
      err << "velor: " << e.what() << '\n';
      return 1;
    }
  }
  try {
    if (results) results->Close();
    platform.Finish();
  } catch (const FatalError& e) {
    err << "velor: " << e.what() << '\n';
    status = 1;
  }
  if (platform.text_window_error() != 0) status = 1;
  return status;
}

}  // namespace velor
