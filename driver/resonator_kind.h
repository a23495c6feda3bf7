#pragma once

#include <cstdint>
#include <memory>

#include "analysis/record_of.h"
#include "driver/program_state.h"
#include "input/reader.h"
#include "platform/platform.h"
#include "text/report_file.h"

namespace velor {

// What the run loop hands a kind: the run's state, the platform, the report
// file (opened by the kind when its run has one) and where records go.
struct RunContext {
  ProgramState& state;
  platform::Platform& platform;
  text::ReportFile& report;
  RecordDestination records;
};

// One kind of resonator as the run loop drives it: what it asks before the
// first data set, and one data set's step (its files read, fitted, reported
// to the text window and the report file, drawn, and recorded).
class ResonatorKind {
 public:
  virtual ~ResonatorKind() = default;

  // The plot number of the run's first chart, when the front end sets none.
  virtual std::int32_t FirstPlot() const = 0;
  // Before the first data set: the settings asked for and echoed, the
  // report file opened when the run has one. False when the user cancelled.
  // Throws FatalError when the report file cannot be opened.
  virtual bool Begin(RunContext& run, std::int32_t first_plot) = 0;
  // Reads one data set and, when it was read, analyses it. Throws
  // FatalError for a stop of the run.
  virtual LoadOutcome AnalyseDataSet(RunContext& run) = 0;
};

// The kind the state's resonator choice names.
std::unique_ptr<ResonatorKind> MakeResonatorKind(const ResonatorChoice& choice);

}  // namespace velor
