#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/port_warnings.h"
#include "analysis/readings.h"
#include "text/value.h"

namespace velor {

// The points a reading was fitted to and the sweep they came from.
struct VerdictInput {
  std::span<const double> f;                // the fitted points' frequencies
  std::span<const std::complex<double>> w;  // and values, in double precision
  double sweep_low = 0.0;                   // the whole sweep's lowest frequency
  double sweep_high = 0.0;                  // and highest
  ReadModel read;                           // the model the results were read from
  std::string reading;                      // the reading's name, "CLASSIC FIT", "REFINED FIT", ...
};

// The limits of the verdict.
inline constexpr double kResidualToNoiseLimit = 2.0;   // rms residual / noise
inline constexpr double kResidualFloor = 2e-3;         // an instrument's calibration residue
inline constexpr int kFewestBandwidthPoints = 3;       // points within FL +- FL / QL
inline constexpr double kLargestRelativeSigma = 0.05;  // of QL or Q0, from the noise
// The classic fit's relative bias per (noise / circle diameter)^2, as
// simulated sweeps show it.
inline constexpr double kClassicBiasPerNoise = 22.0;

// The noise on one coordinate of a point, from the second differences of
// neighbouring points (their median, so the few within a resonance hardly
// count).
double NoiseLevel(std::span<const double> f, std::span<const std::complex<double>> w);

// The verdict on one reading: residuals far above the noise (a model that
// does not fit), the resonance outside or at the edge of the sweep, too few
// points within a loaded bandwidth, a Q circle too small for the noise. One
// warning for each finding, naming the reading, what was seen and what to
// try; none for a sound result.
std::vector<PortWarning> Verdict(const VerdictInput& input);

// A finding of the verdict as a warning naming the reading.
PortWarning VerdictWarning(const std::string& reading, const std::string& what);

// The classic data-scatter and |S11| warnings, when a refined reading gave
// the results: they speak of the classic fit, and now say so.
void NameClassicScatterWarning(std::vector<PortWarning>& warnings);

}  // namespace velor
