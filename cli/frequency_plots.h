#pragma once

#include <string>

#include "analysis/port_trace.h"
#include "analysis/results_observer.h"

namespace velor {

// Writes each analysed resonator's view against frequency (|S| in dB, phase
// and the residual |data - fit|, the whole sweep) as plot-NN-frequency.svg
// in `plot_dir`, NN its chart's number, after handing the record on to
// `next` (none: nullptr). Throws FatalError when a file cannot be written.
class FrequencyPlotWriter final : public ResultsObserver {
 public:
  FrequencyPlotWriter(std::string plot_dir, int width, int height, ResultsObserver* next);

  void PortAnalysed(const PortRecord& record, const TraceSource& trace) override;
  void AveragesFormed(const AveragesRecord& record) override;
  void S21Analysed(const S21Record& record, const TraceSource& trace) override;

 private:
  void Write(const PortTrace& trace) const;

  std::string plot_dir_;
  int width_;
  int height_;
  ResultsObserver* next_;
};

}  // namespace velor
