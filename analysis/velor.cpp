/*
 * Runs the analysis of a data set port by port and then combines the ports. VELOR gathers its
 * arguments in one context and sets work.iport, which the steps below read to know their port;
 * AnalysePort prepares, fits, derives the parameters, applies the readings and collects the
 * warnings, in that order, because each step uses what the earlier ones left in the results and
 * work records. A port that cannot be fitted is still plotted and recorded, but it rules out the
 * averages. Warnings are gathered in one list per port, which feeds the report, the window and the
 * record.
 */
#include "analysis/velor.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_context.h"
#include "analysis/analysis_work.h"
#include "analysis/band_line_check.h"
#include "analysis/data_preparation.h"
#include "analysis/fit_band.h"
#include "analysis/fractional_fit.h"
#include "analysis/port_warnings.h"
#include "analysis/reading_report.h"
#include "analysis/readings.h"
#include "analysis/report_blocks.h"
#include "analysis/resonator_parameters.h"
#include "analysis/result_warnings.h"
#include "analysis/two_port_combination.h"
#include "analysis/verdict.h"
#include "input/refusal_text.h"
#include "text/free_form.h"

namespace velor {
namespace {

// The verdict's warnings after the port's classic ones.
void AddVerdict(const AnalysisContext& ctx, const ReadModel& read,
                std::vector<PortWarning>& warnings) {
  const AnalysisResults& results = ctx.results;
  const MeasurementSet& port = ctx.data.PORTDATA[static_cast<std::size_t>(ctx.work.iport)];
  const auto n = static_cast<std::size_t>(results.N);
  // The point arrays count from 1, so the spans start one element in and cover points 1 to N. The
  // zeros are the sweep's ends, filled in below.
  VerdictInput input{std::span<const double>(ctx.work.F.data() + 1, n),
                     std::span<const std::complex<double>>(ctx.work.full_values.data() + 1, n),
                     0.0,
                     0.0,
                     read,
                     "CLASSIC FIT"};
  // The whole sweep, also when a fit band took part of it.
  const auto count = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(port.FREQ.size()) - 1,
                                              std::max(port.NPOINTS, 0));
  // FREQ also counts from 1, so its size less one is the number of points it can hold: with
  // NPOINTS = 201 and 101 elements, 100 are searched. An empty FREQ gives -1, and the ends stay 0.
  if (count > 0) {
    // A search rather than the first and last elements, so that a sweep in falling or mixed order
    // gives the right ends too.
    const auto [low, high] =
        std::minmax_element(port.FREQ.begin() + 1, port.FREQ.begin() + 1 + count);
    input.sweep_low = *low;
    input.sweep_high = *high;
  }
  const PortReading& reading = results.reading[static_cast<std::size_t>(ctx.work.iport)];
  if (reading.used) input.reading = reading.description;
  // Only the warnings already in the list are renamed; the verdict's own are added afterwards.
  if (reading.refined) NameClassicScatterWarning(warnings);
  for (PortWarning& w : Verdict(input)) warnings.push_back(std::move(w));
}

// A fit band read without the line's phase slope: whether the slope moves
// the results.
void AddBandLineCheck(const AnalysisContext& ctx, const ReadModel& read, const FitBand& band,
                      std::vector<PortWarning>& warnings) {
  const auto n = static_cast<std::size_t>(ctx.results.N);
  const PortReading& r = ctx.results.reading[static_cast<std::size_t>(ctx.work.iport)];
  const ReadingValues values{r.FL, r.QL, r.K, r.KS, r.Q0};
  // The results in `values` were read without the slope; band.line_delay carries the slope to be
  // tested against them. An empty finding adds no warning.
  const auto finding =
      BandLineFinding(std::span<const double>(ctx.work.F.data() + 1, n),
                      std::span<const std::complex<double>>(ctx.work.full_values.data() + 1, n),
                      band.line_delay, read, values);
  if (finding) warnings.push_back(VerdictWarning(r.description, *finding));
}

// The verdict's warnings for the results record only: the text window, the
// report and the plot stay as they are.
void AddRecordVerdict(const AnalysisContext& ctx, const ReadModel& read,
                      std::vector<PortWarning>& warnings) {
  // A list of its own, so that the renaming inside AddVerdict finds nothing to change and the
  // port's classic warnings keep their wording.
  std::vector<PortWarning> verdict;
  AddVerdict(ctx, read, verdict);
  for (PortWarning& w : verdict) {
    // Only the kind and the text are kept. With the window line empty, AnalysePort's loop over the
    // window lines passes the warning by.
    warnings.push_back({w.kind, std::move(w.text), {}, {}, {}});
  }
}

// Preparation, fit and parameters of port ctx.work.iport, with its report
// blocks and its warnings' lines. Returns false when the port could not be
// fitted; otherwise `warnings` holds the port's warnings. `recorded`: a
// results record is made of the port.
bool AnalysePort(AnalysisContext& ctx, const FitOptions& options, platform::Platform& platform,
                 bool recorded, std::vector<PortWarning>& warnings) {
  AnalysisWork& work = ctx.work;
  AnalysisResults& results = ctx.results;
  // The results record outlives a port, so a failure of the previous port or run must be cleared
  // here.
  results.fit_failed = false;
  results.fit_failure.clear();
  PreparePort(ctx, platform);
  // The header is written once, with port 1, and only after that port's preparation.
  if (work.iport == 1 && ctx.OUTPUTLEVEL >= 2) {
    report::WriteHeader(ctx.report, work, ctx.settings, ctx.data);
  }
  // Without this reset a reading left by an earlier run would still count as used in
  // CombineReadings.
  results.reading[work.iport] = {};
  const bool beyond_classic = options.Any();
  FitBand band;
  // The band has to be narrowed before FitPort, so that the fit sees only the points inside it.
  if (options.fit_band > 0.0) band = NarrowToFitBand(ctx, options.fit_band);
  const FitFailure failure = FitPort(ctx);
  // Leaving here keeps `warnings` empty and skips the parameters and the port's results in the
  // report; the window line tells the user why.
  if (failure != FitFailure::kNone) {
    results.fit_failed = true;
    results.fit_failure = std::string(FitFailureText(failure));
    const std::string line = "PORT " + std::to_string(work.iport) + ": " + results.fit_failure;
    text::WriteFreeForm(ctx.window, {std::string_view(line)});
    return false;
  }
  DeriveParameters(results, work);
  if (ctx.OUTPUTLEVEL >= 4) CheckDataFit(ctx);
  const ReadModel read = beyond_classic ? ApplyReadings(ctx, options, band) : ClassicModel(ctx);
  work.read_model = read.model;
  // This assignment replaces the list, so the verdict's warnings can only be added after it.
  warnings = PortWarnings(results, work.iport, ctx.settings);
  // The verdict is shown everywhere when it is asked for or a reading beyond the classic fit is in
  // use. Otherwise it goes into the record alone, and only if a record is made and the option
  // allows it.
  if (beyond_classic || options.verdict) {
    AddVerdict(ctx, read, warnings);
    if (options.fit_band > 0.0) AddBandLineCheck(ctx, read, band, warnings);
  } else if (recorded && options.verdict_in_records) {
    AddRecordVerdict(ctx, read, warnings);
  }
  if (ctx.OUTPUTLEVEL >= 2) {
    report::WritePortResults(ctx.report, results, work.iport, ctx.data.FUNIT, warnings);
    if (beyond_classic) report::WriteReadingBlock(ctx.report, results, work.iport, ctx.data.FUNIT);
  }
  for (const PortWarning& warning : warnings) {
    // Broken between words: a text-window line holds 79 columns.
    if (!warning.window_line.empty()) SayWrapped(ctx.window, warning.window_line);
  }
  if (beyond_classic) report::WriteReadingLines(ctx.window, results, work.iport, ctx.data.FUNIT);
  return true;
}

}  // namespace

void VELOR(int OUTPUTLEVEL, RunSettings& settings, const MeasurementData& data,
           AnalysisResults& results, AnalysisWork& work, text::LineSink& report,
           platform::Platform& platform, PortPlotter& plotter, const FitOptions& options,
           const RecordDestination& records) {
  platform::TextWindowSink window(platform);
  AnalysisContext ctx{OUTPUTLEVEL, settings, data, results, work, report, window};
  work.NITER = 3;
  // If both flags are set, two ports win; if neither is, NPORT keeps the value it had on entry.
  if (settings.ONEPORT) work.NPORT = 1;
  if (settings.TWOPORT) work.NPORT = 2;
  bool all_fitted = true;
  for (work.iport = 1; work.iport <= work.NPORT; ++work.iport) {
    std::vector<PortWarning> warnings;
    // A failure is only noted, so the next port is still analysed.
    if (!AnalysePort(ctx, options, platform, records.observer != nullptr, warnings)) {
      all_fitted = false;
    }
    // The plot numbers are those the report header announced, fitted or not.
    platform.OpenChildWindow(settings.NPLOT);
    plotter.PlotPort(work.iport);
    if (records.observer != nullptr) {
      // The record takes NPLOT before it is raised below, so it names the plot just drawn.
      const PortRecord record = PortRecordOf(results, data, work.iport, records.data_set,
                                             settings.NPLOT, WarningTexts(warnings));
      // The trace is worked out only if the observer calls the function. It refers to this
      // iteration's `record` and to the current work data, so it must be called before
      // PortAnalysed returns, not stored.
      records.observer->PortAnalysed(
          record, [&] { return TracePort(settings, data, results, work, record); });
    }
    settings.NPLOT = settings.NPLOT + 1;
  }
  // With one port unfitted, the results record has no full pair to average.
  if (work.NPORT == 2 && all_fitted) {
    CombinePorts(results, work);
    WriteAverages(ctx);
    if (records.observer != nullptr) {
      AveragesRecord record = AveragesRecordOf(work, data, records.data_set);
      // The readings' averages travel beside the classic ones taken from `work` and do not replace
      // them.
      record.reading = CombineReadings(results);
      for (const ResultWarning& warning : NonPhysicalAverageWarnings(results, work)) {
        record.warnings.push_back(warning.text);
      }
      records.observer->AveragesFormed(record);
    }
  }
}

}  // namespace velor
