#pragma once

#include <array>
#include <complex>

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "analysis/circle_model.h"

namespace velor {

// The model a port's results were read from, kept apart from the working
// data (which the next port overwrites): the classic fit's function, or the
// model of the reading used. Every trace and plot of the fit against
// frequency evaluates this.
struct FittedModel {
  bool reading = false;  // the reading's model, not the classic function
  std::array<Complex32, 4> A{};
  double F0 = 0.0;
  CircleModel model;

  // The model at frequency f, in the unit of the port's file.
  std::complex<double> At(double f) const;
};

// The model of port `iport`, the port analysed last.
FittedModel FittedModelOf(const AnalysisResults& results, const AnalysisWork& work, int iport);

}  // namespace velor
