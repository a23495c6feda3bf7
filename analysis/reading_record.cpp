/*
 * Copies a port's reading into its record group by group, each under its own flag, so the fields
 * of a step that was not used stay as they were.
 */
#include "analysis/reading_record.h"

#include <numbers>

namespace velor {

void AddReading(PortRecord& record, const PortReading& reading) {
  if (!reading.used) return;
  record.reading = reading.description;
  if (reading.band) {
    record.band_width = reading.band_width;
    record.band_points = reading.band_points;
  }
  if (reading.line_loss) record.line_loss_db = reading.line_loss_db;
  // Radians become degrees here: a slope of 0.1 is recorded as 5.73.
  if (reading.line_length) record.line_phase_slope = reading.phase_slope * 180.0 / std::numbers::pi;
  if (reading.statistical) {
    record.sigma_FL = reading.sigma_FL;
    record.sigma_QL = reading.sigma_QL;
    record.sigma_Q0 = reading.sigma_Q0;
    record.sigma_K = reading.sigma_K;
  }
}

}  // namespace velor
