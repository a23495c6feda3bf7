/*
 * Analyses S21 files one by one and keeps the report in step with the results: a file's lines
 * count as whole only after the observer has taken its record. S21Run holds the report, the data
 * set count and the next plot number across files. RunS21Files feeds it from the open-file dialog
 * but does not call Finish, which stays with the owner of the run.
 */
#include "driver/s21_run.h"

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/record_of.h"
#include "s21/s21_record.h"
#include "s21/s21_report.h"
#include "driver/report_opening.h"
#include "input/s21_sweep_file.h"
#include "plot/s21_circle_plot.h"

namespace velor {
S21Run::S21Run(S21RunSettings settings, platform::Platform& platform, ResultsObserver* observer)
    : settings_(std::move(settings)),
      platform_(platform),
      observer_(observer),
      next_plot_(settings_.first_plot) {
  // With no report asked for, report_ stays closed and AnalyseFile skips its writes.
  if (settings_.report) OpenReportFile(settings_.report_file, report_, platform_);
}

S21Run::~S21Run() { report_.DiscardPart(); }

S21FileOutcome S21Run::AnalyseFile(const std::string& path) {
  S21FileOutcome outcome;
  // Counted before the read, so an unreadable file uses up a number: if the second of three files
  // fails, the records carry 1 and 3.
  ++data_set_;
  const auto read = ReadS21Sweep(path, settings_.use_s12);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    // The outcome keeps its initial kNotRead; no record, report line or plot is made for this
    // file.
    outcome.read_error = *reason;
    return outcome;
  }
  const S21SweepData& sweep = std::get<S21SweepData>(read);
  const S21SweepSpans spans{sweep.f, sweep.s21, sweep.s11, sweep.s22};
  S21Record record = AnalyseS21Sweep(settings_.kind, spans);
  record.data_set = data_set_;
  record.file = AbsolutePath(path);
  record.frequency_unit = sweep.frequency_unit;
  // The block as the plot shows it (which breaks lines to its own column),
  // and as the text window and the report take it, warnings broken to their
  // width.
  std::vector<std::string> lines;
  std::vector<std::string> text_lines;
  if (!record.fit) {
    lines = S21FailureLines(record.fit_failure, path);
    text_lines = lines;
    outcome.kind = S21FileOutcome::Kind::kNotFitted;
  } else {
    lines = S21ReportLines(*record.fit, path, sweep.frequency_unit, sweep.reading_note);
    text_lines = lines;
    for (const std::string& warning : record.warnings) {
      lines.push_back(warning);
      for (std::string& part : S21WarningLines(warning)) text_lines.push_back(std::move(part));
    }
    outcome.kind = S21FileOutcome::Kind::kFitted;
  }
  for (const std::string& text : text_lines) platform_.WriteTextLine(text);
  if (report_.is_open()) {
    for (const std::string& text : text_lines) report_.WriteLine(text);
  }
  if (record.fit) {
    // Only a fitted file takes a plot number: from first_plot 1, a fitted, an unfitted and a
    // fitted file give plots 1, 0 and 2.
    outcome.plot = next_plot_++;
    DrawS21Circle(platform_, outcome.plot, *record.fit, sweep.f, sweep.s21, lines);
    if (settings_.plot_numbers) record.plot_number = outcome.plot;
  }
  try {
    if (observer_ != nullptr) observer_->S21Analysed(record, spans);
    // Marked last, so that an observer that throws leaves this file's lines unmarked for the
    // discard below.
    report_.MarkWhole();
  } catch (...) {
    // The file's lines not yet in the report stay out of it.
    report_.DiscardPart();
    throw;
  }
  return outcome;
}

void S21Run::Finish() { report_.Close(); }

platform::OpenFileRequest S21FileRequest() {
  platform::OpenFileRequest request;
  request.filter_name = "S21 sweeps";
  request.filter_pattern = "*.s2p *.txt *.dat *.csv";
  request.title = "S21 file";
  request.default_extension = "s2p";
  request.file_must_exist = true;
  return request;
}

void RunS21Files(S21Run& run, platform::Platform& platform) {
  platform::OpenFileRequest request = S21FileRequest();
  for (;;) {
    const std::optional<std::string> path = platform.OpenFileDialog(request);
    if (!path || path->empty()) return;
    // The next dialog proposes the file just chosen, even if it could not be read.
    request.proposed_name = *path;
    const S21FileOutcome outcome = run.AnalyseFile(*path);
    // A file that was read but not fitted has already had its failure lines written by
    // AnalyseFile.
    if (outcome.kind == S21FileOutcome::Kind::kNotRead) platform.WriteTextLine(outcome.read_error);
    if (platform.ShowMessageBox("Load another input data?", "VUVARA message", platform::kYesNo) !=
        platform::kYes) {
      return;
    }
  }
}

}  // namespace velor
