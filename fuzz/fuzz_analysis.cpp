// Fuzz target: the analysis VELOR on whatever the reader LOAD accepts from
// arbitrary file bytes, with every input type, one and two ports, every
// report level and characteristic impedances from 0 to the largest float;
// two data sets in a row run on the same state, as the driver's loop does.
// The plots are drawn into display lists and rendered. See load_input.h for
// the layout of the input.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "analysis/velor.h"
#include "driver/program_state.h"
#include "driver/read_error_box.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_platform.h"
#include "fuzz/load_input.h"
#include "input/reader.h"
#include "plot/smith_chart_plotter.h"
#include "text/line_sink.h"

using velor::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velor::fuzz::LoadInput input;
  if (!velor::fuzz::DecodeLoadInput(data, size, input)) return 0;

  auto state = std::make_unique<velor::ProgramState>();
  velor::fuzz::FuzzPlatform platform(velor::fuzz::Answers(input));
  velor::fuzz::PrepareRun(input, *state);
  velor::SmithChartPlotter plotter(platform, state->settings, state->measurement, state->results);
  velor::text::LineCollector report;
  const int data_sets = input.two_data_sets ? 2 : 1;
  // Read errors are shown and answered as the driver does.
  const velor::RefusalQuestion ask = [&platform](const velor::FileRefusal& refusal) {
    return velor::AskAfterRefusal(refusal, platform);
  };
  for (int i = 0; i < data_sets; ++i) {
    velor::RunSettings& settings = state->settings;
    if (!velor::LOAD(settings, state->measurement, state->reader, state->file, platform, ask)
             .read()) {
      settings.LOADCANCELLED = true;
      break;
    }
    velor::fuzz::CheckLoaded(*state);

    const int nplot = settings.NPLOT;
    velor::VELOR(input.output_level, settings, state->measurement, state->results, state->work,
                 report, platform, plotter);
    Check(settings.NPLOT == nplot + (settings.TWOPORT ? 2 : 1),
          "NPLOT did not grow by one per plot");
    platform.RenderWindows();
  }
  if (input.output_level < 2) Check(report.lines.empty(), "a report was written at level 1");
  return 0;
}
