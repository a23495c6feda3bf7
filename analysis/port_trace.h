#pragma once

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "analysis/results_record.h"
#include "input/measurement_set.h"
#include "input/run_settings.h"

namespace velor {

// A fitted model as a curve: its value at any frequency of the file's unit.
using ModelCurve = std::function<std::complex<double>(double f)>;

// One analysed port's measured points and fitted model, copied when the
// analysis reports the port (the working data are overwritten by the next
// port): what the views of a port read back and draw against frequency.
struct PortTrace {
  int plot_number = 0;
  int data_set = 0;
  int port = 0;
  std::string frequency_unit;  // as the file writes it, without blanks
  // What `measured` holds, for read-outs: empty for a port's reflection;
  // "S21" for a transmission or notch fit, its environment divided out.
  std::string quantity;
  // Every point of the port's file, in its order (point i + 1 of the file);
  // with a fit band, those outside it too.
  std::vector<double> frequency;
  std::vector<std::complex<double>> measured;
  // Whether each point is one the results come from: the fit band's; all
  // of them without one.
  std::vector<bool> in_band;
  bool band = false;  // a fit band was used
  // The reading the results come from, when one beyond the classic fit was
  // asked for ("FIT BAND, REFINED FIT, LINE LOSS"), or the fit of a
  // transmission or notch resonator ("NOTCH FIT"); empty otherwise.
  std::string reading;
  // The fitted model of the reading used at each point's frequency; empty
  // when the fit failed.
  std::vector<std::complex<double>> fitted;
  // That model, to draw it as a curve at any frequency: what `measured`
  // holds, as fitted; empty when the fit failed.
  ModelCurve model;
  // The fitted Q circle on the reflection plane (diameter 0: none).
  std::complex<double> circle_centre;
  double circle_diameter = 0.0;
  // The loaded resonance and loaded Q of the reading used (0: no fit).
  double FL = 0.0;
  double QL = 0.0;

  int size() const { return static_cast<int>(measured.size()); }
  // The loaded bandwidth FL / QL in the file's unit; 0 without a fit.
  double Bandwidth() const { return FL > 0.0 && QL > 0.0 ? FL / QL : 0.0; }
};

// The trace of the port that the working data hold now: the points of its
// file as the analysis prepared them, those of the fit band marked, and the
// model the results were read from.
PortTrace TracePort(const RunSettings& settings, const MeasurementData& data,
                    const AnalysisResults& results, const AnalysisWork& work,
                    const PortRecord& record);

}  // namespace velor
