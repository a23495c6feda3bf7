#pragma once

#include <string>

#include "analysis/results_record.h"
#include "driver/program_state.h"

namespace velor {

// Writes each analysed port's view against frequency (|S| in dB, phase and
// the residual |data - fit|, the whole sweep) as plot-NN-frequency.svg in
// `plot_dir`, then hands the record on to `next` (none: nullptr). Reads the
// port from the state's working data, so it must be told of each port as
// the analysis reports it. Throws FatalError when a file cannot be written.
class FrequencyPlotWriter final : public ResultsObserver {
 public:
  FrequencyPlotWriter(const ProgramState& state, std::string plot_dir, int width, int height,
                      ResultsObserver* next);

  void PortAnalysed(const PortRecord& record) override;
  void AveragesFormed(const AveragesRecord& record) override;

 private:
  const ProgramState& state_;
  std::string plot_dir_;
  int width_;
  int height_;
  ResultsObserver* next_;
};

}  // namespace velor
