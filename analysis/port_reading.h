#pragma once

#include <string>

namespace velor {

// What the readings beyond the classic fit did for one port; `used` is false
// when none was asked for, and the classic results stand alone.
struct PortReading {
  bool used = false;
  std::string description;  // the reading used, e.g. "FIT BAND, REFINED FIT, LINE LOSS"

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
};

}  // namespace velor
