#pragma once

#include <complex>

namespace velor {

// How the coupling is read from a Q circle.
enum class CouplingRule {
  kLossless,  // the detuned point on the chart's edge
  kLossy,     // a loss circle through the detuned point, touching the edge
  kLineLoss,  // |SD| is the loss of a line in front of a lossless coupling
};

struct CouplingReading {
  double K = 0.0;
  double KS = 0.0;  // 0 unless kLossy
  double Q0 = 0.0;
};

// K, KS and Q0 of a circle with detuned point SD, resonance point SD + B and
// loaded Q QL, in double precision, by the geometry of the classic reading;
// kLineLoss first scales the circle by 1/|SD|.
CouplingReading ReadCoupling(std::complex<double> SD, std::complex<double> B, double QL,
                             CouplingRule rule);

}  // namespace velor
