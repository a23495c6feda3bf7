#include "analysis/coupling_reading.h"

#include <cmath>

namespace velor {

CouplingReading ReadCoupling(std::complex<double> SD, std::complex<double> B, double QL,
                             CouplingRule rule) {
  CouplingReading r;
  const double s = std::abs(SD);
  switch (rule) {
    case CouplingRule::kLineLoss: {
      const double diameter = std::abs(B) / s;
      r.K = diameter / (2.0 - diameter);
      break;
    }
    case CouplingRule::kLossless: {
      const double DL = std::abs(SD + B - SD / s);
      r.K = DL / (2.0 - DL);
      break;
    }
    case CouplingRule::kLossy: {
      // The angle at SD between the directions to the chart's centre and to
      // the Q circle's centre.
      const double cos_phi = std::real(-SD * std::conj(B)) / (s * std::abs(B));
      const double RL = (1.0 - s * s) * 0.5 / (1.0 - cos_phi * s);
      const double RQ = 0.5 * std::abs(B);
      r.KS = (1.0 / RL - 1.0) / (1.0 / RQ - 1.0 / RL);
      r.K = RQ / (RL - RQ);
      break;
    }
  }
  r.Q0 = (1.0 + r.K) * QL;
  return r;
}

}  // namespace velor
