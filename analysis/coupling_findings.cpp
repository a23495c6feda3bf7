/*
 * Puts doubts about a reading's coupling into words for the user, from the fitted circle and the
 * uncertainties handed in. One function decides whether a hint is due; the other always returns
 * text and only chooses which cause to name.
 */
#include "analysis/coupling_findings.h"

#include <cmath>
#include <complex>

#include "analysis/verdict.h"
#include "text/c_number_text.h"

namespace velor {

std::optional<std::string> UncalibratedLineHint(const ReadModel& read) {
  const double magnitude = std::abs(read.model.SD);
  // The negated comparison also returns nothing for a NaN magnitude. A magnitude of 0.4 passes and
  // is shown as about -7.96 dB.
  if (read.choice.line_loss || !(magnitude < kUncalibratedLineMagnitude)) return std::nullopt;
  return "THE DETUNED REFLECTION (|S11| = " + text::GeneralText(magnitude, 4) + ", " +
         text::GeneralText(20.0 * std::log10(magnitude), 3) +
         " DB) LIES FAR INSIDE THE CHART: THE LOSS OF AN UNCALIBRATED LINE IS READ AS LOSS IN "
         "THE COUPLING, K AND Q0 WITH IT. IF THE COUPLING IS LOSSLESS, USE --line-loss";
}

std::string UncertainQFinding(const ReadModel& read, double K, double noise,
                              double relative_sigma_QL, double relative_sigma_Q0) {
  const std::string uncertain = "QL UNCERTAIN BY " +
                                text::GeneralText(100.0 * relative_sigma_QL, 4) + " %, Q0 BY " +
                                text::GeneralText(100.0 * relative_sigma_Q0, 4) + " %";
  // Strong coupling is blamed only while QL itself is within its limit. If QL is uncertain too,
  // the circle is poorly determined and the noise is named below, even for K above 1.
  if (relative_sigma_QL <= kLargestRelativeSigma && K > 1.0) {
    return "THE COUPLING IS STRONG (K = " + text::GeneralText(K, 4) +
           "): THE RESONATOR'S OWN LOSS IS A SMALL PART OF THE Q CIRCLE, SO " + uncertain +
           ". FOR Q0 MEASURE WITH A WEAKER COUPLING";
  }
  // SD and SD + B are opposite points of the circle, so |B| is its diameter.
  return "THE Q CIRCLE (DIAMETER " + text::GeneralText(std::abs(read.model.B), 4) +
         ") IS SMALL FOR THE NOISE (" + text::GeneralText(noise, 4) + "): " + uncertain +
         ". AVERAGE MORE SWEEPS, OR MEASURE MORE POINTS ACROSS THE RESONANCE";
}

}  // namespace velor
