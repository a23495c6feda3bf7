/*
 * Drives a run through the chosen resonator kind: Begin once, then one data set per pass, all
 * writing to one report, until a load yields nothing or the answer is not Yes.
 */
#include "driver/divori.h"

#include <memory>
#include <utility>

#include "driver/reflection_kind.h"
#include "driver/resonator_kind.h"
#include "driver/s21_kind.h"
#include "text/report_file.h"

namespace velor {

std::unique_ptr<ResonatorKind> MakeResonatorKind(const ResonatorChoice& choice) {
  return choice.s21() ? MakeS21Kind(choice) : MakeReflectionKind();
}

RunEnd DIVORI(ProgramState& state, platform::Platform& platform, std::int32_t first_plot) {
  const std::unique_ptr<ResonatorKind> kind = MakeResonatorKind(state.resonator);
  text::ReportFile report;
  RunContext run{state, platform, report, RecordDestination{state.results_observer, 0}};
  // A kind that declines to begin ends the run with no refusal.
  if (!kind->Begin(run, first_plot > 0 ? first_plot : kind->FirstPlot())) return {};
  try {
    for (;;) {
      LoadOutcome load = kind->AnalyseDataSet(run);
      if (!load.read()) {
        state.settings.LOADCANCELLED = true;
        return {std::move(load.refusal)};
      }
      // Marked before the question, so an exception from the message box cannot discard the data
      // set just finished.
      report.MarkWhole();
      if (platform.ShowMessageBox("Load another input data?", "VUVARA message", platform::kYesNo) !=
          platform::kYes) {
        break;
      }
    }
  } catch (...) {
    // A run stopped part-way leaves no half report behind: only the reports
    // of the data sets finished stay.
    report.DiscardPart();
    throw;
  }
  report.Close();
  return {};
}

}  // namespace velor
