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
  // Every point of the port's file, in its order (point i + 1 of the file);
  // with a fit band, those outside it too.
  std::vector<double> frequency;
  std::vector<std::complex<double>> measured;
  // Whether each point is one the results come from: the fit band's; all
  // of them without one.
  std::vector<bool> in_band;
  bool band = false;  // a fit band was used
  // The reading the results come from, when one beyond the classic fit was
  // asked for ("FIT BAND, REFINED FIT, LINE LOSS"); empty otherwise.
  std::string reading;
  // The fitted model at each point's frequency; empty when the fit failed.
  std::vector<std::complex<double>> fitted;
  // The fitted Q circle on the reflection plane (diameter 0: none).
  std::complex<double> circle_centre;
  double circle_diameter = 0.0;

  int size() const { return static_cast<int>(measured.size()); }
};

// The trace of the port that the state's working data hold now: the points
// of its file as the analysis prepared them, those of the fit band marked.
PortTrace TracePort(const ProgramState& state, const PortRecord& record);

}  // namespace velor::qt
