#pragma once

#include <complex>
#include <string>

namespace velor {

// What the readings beyond the classic fit did for one port; `used` is false
// when none was asked for, and the classic results stand alone.
struct PortReading {
  bool used = false;
  std::string description;  // the reading used, e.g. "FIT BAND, REFINED FIT, LINE LOSS"

  // The reading's results in full precision, computed in double from the
  // port's frequencies (the classic values as they are where the reading
  // keeps them).
  double FL = 0.0;
  double QL = 0.0;
  double Q0 = 0.0;
  double K = 0.0;
  double KS = 0.0;

  // The circle the results were read from (the refined model, or the
  // classic fit's circle where the reading keeps it), which charts draw: its
  // detuned point, and the diameter from there to the resonance point.
  std::complex<double> circle_detuned;
  std::complex<double> circle_diameter;

  // The fit band: points within FL +- band_width * FL / QL.
  bool band = false;
  double band_width = 0.0;  // loaded bandwidths either side
  int band_points = 0;      // points in the band, those the results come from
  int band_passes = 0;      // fits until the band stopped changing

  // The non-linear fit of the circle (with the line's phase slope when
  // line_length); when it failed the classic circle is read instead.
  bool refined = false;
  bool refine_failed = false;
  double residual = 0.0;  // scatter of one coordinate about the refined model
  bool line_length = false;
  bool delay_given = false;  // the line's phase slope was a known delay, held
  double phase_slope = 0.0;  // radians per unit of the file's frequency

  // The detuned magnitude read as an uncalibrated line's loss.
  bool line_loss = false;
  double line_loss_db = 0.0;  // 20 log10 |SD|, negative for a loss

  // Standard uncertainties (1 sigma) of the refined fit.
  bool statistical = false;
  double sigma_FL = 0.0;
  double sigma_QL = 0.0;
  double sigma_Q0 = 0.0;
  double sigma_K = 0.0;

  // The lossless or lossy decision: how many of its standard deviations the
  // detuned point lies inside the chart's edge, and the weight given to the
  // lossy coupling rule (0: lossless, 1: lossy; between: a blend).
  double edge_distance_sigmas = 0.0;
  double lossy_weight = 0.0;
};

}  // namespace velor
