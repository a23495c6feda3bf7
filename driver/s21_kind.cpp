#include "driver/s21_kind.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/read_error_box.h"
#include "driver/report_opening.h"
#include "input/s21_sweep_file.h"
#include "plot/resonance_overview.h"
#include "plot/s21_circle_plot.h"
#include "s21/every_resonance.h"
#include "s21/resonance_table.h"
#include "s21/s21_record.h"
#include "s21/s21_report.h"
#include "s21/s21_trace.h"
#include "text/free_form.h"

namespace velor {

namespace {

class S21Kind final : public ResonatorKind {
 public:
  explicit S21Kind(ResonatorChoice choice) : choice_(std::move(choice)) {}

  std::int32_t FirstPlot() const override { return 1; }

  bool Begin(RunContext& run, std::int32_t first_plot) override {
    run.platform.WriteTextLine("Resonator = " + std::string(ResonanceKindName(choice_.kind)) +
                               (choice_.use_s12 ? ", S12 of two-port files" : ""));
    if (!choice_.report_file.empty()) {
      // A blank name is asked of the user.
      std::string_view name = choice_.report_file;
      name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
      name = name.substr(0, name.find_last_not_of(' ') + 1);
      OpenReportFile(name, run.report, run.platform);
    }
    next_plot_ = first_plot;
    return true;
  }

  LoadOutcome AnalyseDataSet(RunContext& run) override {
    LoadOutcome load;
    std::optional<S21SweepData> sweep;
    std::string path;
    while (!sweep) {
      const std::optional<std::string> chosen = run.platform.OpenFileDialog(request_);
      if (!chosen || chosen->empty()) {
        platform::TextWindowSink window(run.platform);
        text::WriteFreeForm(window, {std::string_view("file loading was cancelled")});
        load.end = LoadEnd::kCancelled;
        return load;
      }
      path = *chosen;
      request_.proposed_name = path;
      Outcome<S21SweepData> read = Read(path);
      if (read) {
        sweep = std::move(*read);
        break;
      }
      // No file name was echoed before: the refusal names the file by its path.
      load.refusal = FileRefusal::Of(path, read.refusal(), FileRefusal::Kind::kUnreadable);
      RecordRefusal(run, *load.refusal);
      if (AskAfterRefusal(*load.refusal, run.platform) == AfterRefusal::kGiveUp) {
        load.end = LoadEnd::kRefused;
        return load;
      }
    }
    ++run.records.data_set;
    if (choice_.every_resonance) {
      AnalyseEvery(run, path, *sweep);
    } else {
      Analyse(run, path, *sweep);
    }
    return load;
  }

 private:
  // The sweep of the file; S12 asked of a file that holds one transmission
  // only is refused rather than read as S21.
  Outcome<S21SweepData> Read(const std::string& path) const {
    Outcome<S21SweepData> read = ReadS21Sweep(path, choice_.use_s12);
    if (read && choice_.use_s12 && read->s11.empty()) {
      return Refusal{0, "the file holds one transmission only: S12 is read from a two-port file"};
    }
    return read;
  }

  // A file that could not be read leaves its record, as a fit that failed does.
  void RecordRefusal(RunContext& run, const FileRefusal& refusal) const {
    if (run.records.observer == nullptr) return;
    S21Record record;
    record.kind = choice_.kind;
    record.data_set = run.records.data_set + 1;
    record.file = AbsolutePath(refusal.path);
    record.fit_failure = NotReadReason(refusal);
    run.records.observer->S21Analysed(record, [] { return PortTrace{}; });
  }

  void Analyse(RunContext& run, const std::string& path, const S21SweepData& sweep) {
    const S21SweepSpans spans{sweep.f, sweep.s21, sweep.s11, sweep.s22};
    S21Record record = AnalyseS21Sweep(choice_.kind, spans, run.state.fit_options);
    record.data_set = run.records.data_set;
    record.file = AbsolutePath(path);
    record.frequency_unit = sweep.frequency_unit;
    // The block as the chart shows it (which breaks lines to its own column),
    // and as the text window and the report take it, warnings broken to their
    // width.
    std::vector<std::string> lines;
    std::vector<std::string> text_lines;
    if (!record.fit) {
      lines = S21FailureLines(record.fit_failure, path);
      text_lines = lines;
    } else {
      lines = S21ReportLines(*record.fit, path, sweep.frequency_unit, sweep.reading_note);
      text_lines = lines;
      for (const std::string& warning : record.warnings) {
        // A line of the block starts with a blank; the record's text does not.
        const std::string line = " " + warning;
        lines.push_back(line);
        for (std::string& part : S21WarningLines(line)) text_lines.push_back(std::move(part));
      }
    }
    for (const std::string& text : text_lines) run.platform.WriteTextLine(text);
    if (run.report.is_open()) {
      for (const std::string& text : text_lines) run.report.WriteLine(text);
    }
    if (record.fit) {
      record.plot_number = next_plot_++;
      DrawS21Circle(run.platform, record.plot_number, *record.fit, sweep.f, sweep.s21, lines);
    }
    if (run.records.observer != nullptr) {
      run.records.observer->S21Analysed(record, [&] { return S21TraceOf(record, spans); });
    }
  }

  // Every resonance of the sweep: each record to the observer as it is
  // fitted; then the table of them all and each one's block to the text
  // window and the report, and the overview of the sweep to a chart.
  void AnalyseEvery(RunContext& run, const std::string& path, const S21SweepData& sweep) {
    const S21SweepSpans spans{sweep.f, sweep.s21, sweep.s11, sweep.s22};
    std::vector<S21Record> records;
    const auto search = AnalyseEveryResonance(
        choice_.kind, spans, *choice_.every_resonance,
        [&](S21Record& record, const S21SweepSpans& band) {
          record.data_set = run.records.data_set;
          record.file = AbsolutePath(path);
          record.frequency_unit = sweep.frequency_unit;
          if (run.records.observer != nullptr) {
            run.records.observer->S21Analysed(record, [&] { return S21TraceOf(record, band); });
          }
          records.push_back(std::move(record));
        },
        run.state.fit_options);
    std::vector<std::string> lines;
    if (!search) {
      lines = S21FailureLines(search.refusal().reason, path);
      RecordFailure(run, path, sweep, search.refusal().reason);
    } else {
      lines = ResonanceTableLines(records, path);
      for (const S21Record& record : records) {
        lines.push_back("");
        lines.push_back(ResonanceBlockHeading(record));
        for (std::string& line : BlockLines(record, path, sweep)) lines.push_back(std::move(line));
      }
    }
    for (const std::string& text : lines) run.platform.WriteTextLine(text);
    if (run.report.is_open()) {
      for (const std::string& text : lines) run.report.WriteLine(text);
    }
    if (search)
      DrawResonanceOverview(run.platform, next_plot_++, sweep.f, sweep.s21, *search, records);
  }

  // A sweep that could not be searched leaves its record, as a fit that
  // failed does.
  void RecordFailure(RunContext& run, const std::string& path, const S21SweepData& sweep,
                     const std::string& reason) const {
    if (run.records.observer == nullptr) return;
    S21Record record;
    record.kind = choice_.kind;
    record.data_set = run.records.data_set;
    record.file = AbsolutePath(path);
    record.frequency_unit = sweep.frequency_unit;
    record.points = static_cast<int>(sweep.f.size());
    record.fit_failure = reason;
    run.records.observer->S21Analysed(record, [] { return PortTrace{}; });
  }

  // A record's block as the text window and the report take it.
  static std::vector<std::string> BlockLines(const S21Record& record, const std::string& path,
                                             const S21SweepData& sweep) {
    if (!record.fit) return S21FailureLines(record.fit_failure, path);
    std::vector<std::string> lines =
        S21ReportLines(*record.fit, path, sweep.frequency_unit, sweep.reading_note);
    for (const std::string& warning : record.warnings) {
      for (std::string& part : S21WarningLines(warning)) lines.push_back(std::move(part));
    }
    return lines;
  }

  ResonatorChoice choice_;
  platform::OpenFileRequest request_ = S21FileRequest();
  std::int32_t next_plot_ = 1;
};

}  // namespace

std::unique_ptr<ResonatorKind> MakeS21Kind(const ResonatorChoice& choice) {
  return std::make_unique<S21Kind>(choice);
}

platform::OpenFileRequest S21FileRequest() {
  platform::OpenFileRequest request;
  request.filter_name = "S21 sweeps";
  request.filter_pattern = "*.s2p *.txt *.dat *.csv";
  request.title = "S21 file";
  return request;
}

}  // namespace velor
