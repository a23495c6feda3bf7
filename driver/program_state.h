#pragma once

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "analysis/fit_options.h"
#include "analysis/results_observer.h"
#include "driver/resonator_choice.h"
#include "input/file_dialog.h"
#include "input/measurement_set.h"
#include "input/reader_state.h"
#include "input/run_settings.h"

namespace velor {

// Everything the program keeps for the length of a run: the run settings,
// the file dialog's result, the measurement set, the reader's state, the
// analysis results and working data. The driver owns one and passes its
// parts by reference; tests make fresh ones. Large: allocate it on the heap.
struct ProgramState {
  RunSettings settings;
  FileChoice file;
  MeasurementData measurement;
  ReaderState reader;
  AnalysisResults results;
  AnalysisWork work;
  // Set by the front end before the run: the resonator kind, the readings
  // beyond the classic fit, and who is told of each result as it is
  // complete (may be null).
  ResonatorChoice resonator;
  FitOptions fit_options;
  ResultsObserver* results_observer = nullptr;
};

}  // namespace velor
