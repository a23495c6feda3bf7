#pragma once

#include "analysis/results_record.h"
#include "desktop/gui_thread.h"
#include "driver/program_state.h"

namespace velor::qt {

class FrameWindow;

// Hands each result of the run to the frame as the analysis reports it: a
// row of the results table, and the port's trace for its plot window (a
// transmission or notch resonator's, from its sweep). Called on the run's
// thread, where the working data still hold the port.
class ResultsFeed final : public ResultsObserver {
 public:
  ResultsFeed(const ProgramState& state, FrameWindow& frame);

  void PortAnalysed(const PortRecord& record) override;
  void AveragesFormed(const AveragesRecord& record) override;
  void S21Analysed(const S21Record& record, const S21SweepSpans& sweep) override;

 private:
  const ProgramState& state_;
  FrameWindow& frame_;
  GuiThread gui_;
};

}  // namespace velor::qt
