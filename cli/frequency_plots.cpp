#include "cli/frequency_plots.h"

#include <filesystem>
#include <utility>

#include "cli/headless_platform.h"
#include "platform/plot_window.h"
#include "plot/frequency_view.h"
#include "plot/port_trace.h"

namespace velor {

FrequencyPlotWriter::FrequencyPlotWriter(const ProgramState& state, std::string plot_dir, int width,
                                         int height, ResultsObserver* next)
    : state_(state), plot_dir_(std::move(plot_dir)), width_(width), height_(height), next_(next) {}

void FrequencyPlotWriter::PortAnalysed(const PortRecord& record) {
  // The results record first: a plot that cannot be written loses no result.
  if (next_ != nullptr) next_->PortAnalysed(record);
  const PortTrace trace =
      TracePort(state_.settings, state_.measurement, state_.results, state_.work, record);
  platform::PlotWindow window(record.plot_number, width_, height_);
  platform::WindowConfig config;
  config.title = "PLOT " + std::to_string(record.plot_number) + " against frequency";
  window.Configure(config);
  DrawFrequencyView(window, trace, WholeSweep(trace));
  platform::headless::WriteSvgFile((std::filesystem::path(plot_dir_) /
                                    platform::headless::FrequencyPlotFileName(record.plot_number))
                                       .string(),
                                   window);
}

void FrequencyPlotWriter::AveragesFormed(const AveragesRecord& record) {
  if (next_ != nullptr) next_->AveragesFormed(record);
}

}  // namespace velor
