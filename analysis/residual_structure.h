#pragma once

#include <complex>
#include <functional>
#include <span>
#include <string>

namespace velor {

// What the residuals of a fit show beyond their size: a pattern that noise
// does not make, however small against the noise each point's misfit is.
enum class ResidualPattern {
  kNone,
  kBackground,  // a slope or a bend across the sweep: a background that is not flat
  kRipple,      // a wave or runs of one sign: a ripple or a standing wave on the line
  kDrift,       // the resonance's shape moving across the sweep: a drift during the sweep
};

struct ResidualStructure {
  ResidualPattern pattern = ResidualPattern::kNone;
  // How unlikely the pattern is for noise alone, as the standard normal's
  // one-sided deviate of the same probability (the strongest test's).
  double significance = 0.0;
  // Points whose residual lies beyond kOutlierNoises times the noise.
  int outliers = 0;
  // The rms scatter of one coordinate about the model without those points.
  double trimmed_residual = 0.0;
};

// Residual beyond which a point counts as an outlier, in noise levels (one
// coordinate's standard deviation): noise alone puts a point there once in
// about 3e5.
inline constexpr double kOutlierNoises = 5.0;
// The significance above which a pattern is reported: noise alone reaches it
// in about 1 of 4000 sweeps per test.
inline constexpr double kPatternSignificance = 4.0;

// Looks for structure in the residuals w - model(f) of a fit to the points
// (f, w), with `noise` the noise on one coordinate of a point (NoiseLevel)
// and FL, QL those the fit read. Three tests on the residuals clipped at a
// few noise levels, so that a few outliers cannot move them:
//  - their projection on low-order polynomials in frequency (a slope or a
//    bend across the sweep) and on the model's own slope by frequency times
//    the frequency (a resonance that drifted), each after taking out what
//    the fit itself could follow (the model, its turn and delay, its shift
//    and width, and the resonance's own shape), against the chi-square of
//    noise alone;
//  - the runs of one sign of each coordinate, against the runs noise gives.
// Nothing found for fewer than 20 points or no noise.
ResidualStructure ExamineResiduals(std::span<const double> f,
                                   std::span<const std::complex<double>> w,
                                   const std::function<std::complex<double>(double)>& model,
                                   double noise, double FL, double QL);

// The warning's words for a pattern found: what was seen and what to try.
// `background_option` says what to try for a background or a ripple (an
// option of the fit the user can give), empty when it is in use already.
std::string ResidualPatternWarning(const ResidualStructure& found,
                                   const std::string& background_option);

}  // namespace velor
