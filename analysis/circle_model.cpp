#include "analysis/circle_model.h"

namespace velor {

std::complex<double> CircleModel::At(double f) const {
  const double v = NormalisedFrequency(f) - u0;
  const std::complex<double> circle = SD + B / std::complex<double>(1.0, g * v);
  if (tau == 0.0) return circle;
  return std::polar(1.0, tau * v) * circle;
}

CircleModel CircleFromCoefficients(Complex32 A1, Complex32 A2, Complex32 A3, double F0) {
  return CircleFromCoefficients(std::complex<double>(A1.re, A1.im),
                                std::complex<double>(A2.re, A2.im),
                                std::complex<double>(A3.re, A3.im), F0);
}

CircleModel CircleFromCoefficients(std::complex<double> a1, std::complex<double> a2,
                                   std::complex<double> a3, double F0) {
  // 1 + A3 z vanishes at z = -1/A3 = u0 + i/g.
  const std::complex<double> pole = -1.0 / a3;
  CircleModel model;
  model.fref = F0;
  model.SD = a1 / a3;
  model.u0 = pole.real();
  model.g = 1.0 / pole.imag();
  // W - SD = (A2 - SD) / (1 + A3 z) = B / (1 + i g (z - u0)).
  model.B = (a2 - model.SD) * std::complex<double>(0.0, model.g) / a3;
  return model;
}

}  // namespace velor
