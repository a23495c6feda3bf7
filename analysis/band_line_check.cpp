/*
 * Looks for the mark of a line's phase slope on a reading made without one, and words the warning.
 * The sweep's delay is tested first, which needs no fit; if its turn is within the limit, the band
 * is fitted again with a slope and QL and Q0 are compared. A failed fit gives no warning.
 */
#include "analysis/band_line_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/refined_fit.h"
#include "text/c_number_text.h"

namespace velor {
namespace {

// Whether `moved` lies further from `value` than the smallest change worth a
// warning and three of its own standard deviations.
bool MovedBeyond(double value, double moved, double sigma) {
  // Both limits must be passed: QL going from 1000 to 1030 changes by more than 2 %, but a sigma
  // of 12 asks for more than 36, so the move does not count.
  const double change = std::abs(moved - value);
  return change > kBandLineChange * std::abs(value) && change > 3.0 * sigma;
}

constexpr std::string_view kAdvice = ". RESULTS NOT RELIABLE. USE --line-length WITH --fit-band";

}  // namespace

std::optional<std::string> BandLineFinding(std::span<const double> f,
                                           std::span<const std::complex<double>> w,
                                           double line_delay, const ReadModel& read,
                                           const ReadingValues& values) {
  // A CircleModel has seven real numbers besides fref, tau among them. QL is a divisor below, so
  // zero stops here.
  if (f.empty() || read.parameters == 7 || !(values.QL != 0.0)) return std::nullopt;
  // FL / QL is the loaded bandwidth: 0.02 turns per MHz over 1 MHz gives 0.126 radians, or 7.2
  // degrees, above the limit.
  const double per_bandwidth =
      2.0 * std::numbers::pi * std::abs(line_delay * values.FL / values.QL);
  if (per_bandwidth > kBandLineRadiansPerBandwidth) {
    return "THE SWEEP'S POINTS TURN WITH FREQUENCY, " +
           text::GeneralText(per_bandwidth * 180.0 / std::numbers::pi, 3) +
           " DEG PER LOADED BANDWIDTH (AN UNCORRECTED LINE)" + std::string(kAdvice);
  }
  CircleModel start = read.model;
  start.tau = 0.0;
  const std::optional<RefinedFit> fit = RefineCircle(f, w, start, true);
  if (!fit) return std::nullopt;
  const ReadingValues sloped = ValuesOf(fit->model, read.choice);
  const ReadingSigmas s = SigmasOf(fit->model, fit->covariance, fit->parameters, read.choice);
  if (!MovedBeyond(values.QL, sloped.QL, s.QL) && !MovedBeyond(values.Q0, sloped.Q0, s.Q0)) {
    return std::nullopt;
  }
  // The first guard keeps f from being empty, so both iterators point at a value.
  const auto [low, high] = std::minmax_element(f.begin(), f.end());
  const double degrees =
      std::abs(fit->model.PhaseSlopePerUnit() * (*high - *low)) * 180.0 / std::numbers::pi;
  return "THE BAND'S POINTS TURN WITH FREQUENCY (A LINE'S PHASE SLOPE OF " +
         text::GeneralText(degrees, 3) +
         " DEG ACROSS THE BAND): READ WITH IT, QL = " + text::GeneralText(sloped.QL, 5) +
         " AND Q0 = " + text::GeneralText(sloped.Q0, 5) + std::string(kAdvice);
}

}  // namespace velor
