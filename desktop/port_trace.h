#pragma once

#include <complex>
#include <string>
#include <vector>

#include "analysis/results_record.h"
#include "driver/program_state.h"

namespace velor::qt {

// What a plot window needs to read its chart back: one analysed port's
// measured points and fitted model, copied when the analysis reports the port
// (the working data are overwritten by the next port).
struct PortTrace {
  int plot_number = 0;
  int data_set = 0;
  int port = 0;
  std::string frequency_unit;  // as the file writes it, without blanks
  std::vector<double> frequency;
  std::vector<std::complex<double>> measured;
  // The fitted model at each point's frequency; empty when the fit failed.
  std::vector<std::complex<double>> fitted;
  // The fitted Q circle on the reflection plane (diameter 0: none).
  std::complex<double> circle_centre;
  double circle_diameter = 0.0;

  int size() const { return static_cast<int>(measured.size()); }
};

// The trace of the port that the state's working data hold now.
PortTrace TracePort(const ProgramState& state, const PortRecord& record);

}  // namespace velor::qt
