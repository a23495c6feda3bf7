/*
 * Draws an extra chart of each analysed resonator over its whole sweep and saves it as an SVG
 * file. The class is one link in a chain of observers: both kinds of resonator record are passed
 * on first and then end in the same Write, while averages only pass through.
 */
#include "cli/frequency_plots.h"

#include <filesystem>
#include <utility>

#include "cli/headless_platform.h"
#include "platform/plot_window.h"
#include "plot/frequency_view.h"

namespace velor {

FrequencyPlotWriter::FrequencyPlotWriter(std::string plot_dir, int width, int height,
                                         ResultsObserver* next)
    : plot_dir_(std::move(plot_dir)), width_(width), height_(height), next_(next) {}

void FrequencyPlotWriter::PortAnalysed(const PortRecord& record, const TraceSource& trace) {
  // The results record first: a plot that cannot be written loses no result.
  if (next_ != nullptr) next_->PortAnalysed(record, trace);
  Write(trace());
}

void FrequencyPlotWriter::AveragesFormed(const AveragesRecord& record) {
  if (next_ != nullptr) next_->AveragesFormed(record);
}

void FrequencyPlotWriter::S21Analysed(const S21Record& record, const TraceSource& trace) {
  if (next_ != nullptr) next_->S21Analysed(record, trace);
  Write(trace());
}

void FrequencyPlotWriter::Write(const PortTrace& trace) const {
  // A resonator without a chart (a fit that failed) has no number to pair with.
  if (trace.plot_number <= 0) return;
  // This window is local to the call and not the platform's open one, so nothing else writes it
  // out: it must be saved before the function returns.
  platform::PlotWindow window(trace.plot_number, width_, height_);
  platform::WindowConfig config;
  config.title = "PLOT " + std::to_string(trace.plot_number) + " against frequency";
  window.Configure(config);
  DrawFrequencyView(window, trace, WholeSweep(trace));
  // Plot 7 in folder "out" becomes out/plot-07-frequency.svg.
  platform::headless::WriteSvgFile((std::filesystem::path(plot_dir_) /
                                    platform::headless::FrequencyPlotFileName(trace.plot_number))
                                       .string(),
                                   window);
}

}  // namespace velor
