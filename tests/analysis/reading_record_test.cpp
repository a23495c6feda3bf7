// A port's record carries what the readings beyond the classic fit did.

#include "analysis/reading_record.h"

#include <gtest/gtest.h>

#include "readings_test_support.h"

namespace velor::testing {
namespace {

// The line halves the amplitude, 20 log10(0.5) = -6.02 dB, and turns the phase by a constant 0.4,
// with no slope across the sweep.
const Measured kBehindLine{LosslessResonator(5.0, 8000.0, 0.7, 2.0), 0.5, 0.4, 0.0, {}};

TEST(ReadingRecord, CarriesTheReadingAndItsValuesOnlyWhenAskedFor) {
  PortRecord classic;
  AddReading(classic, AnalyseMeasured(kBehindLine, {}, FitOptions{}).reading);
  EXPECT_EQ(classic.reading, "");
  EXPECT_FALSE(classic.band_points || classic.line_loss_db || classic.sigma_QL ||
               classic.line_phase_slope);

  FitOptions options;
  options.fit_band = 1.5;
  options.line_loss = true;
  // The refine option stays unset: asking for uncertainties is enough to bring in the refined fit,
  // hence REFINED FIT in the reading below.
  options.statistical_uncertainty = true;
  const Analysis a = AnalyseMeasured(kBehindLine, {201, 2.0, 0.001, 1}, options);
  PortRecord record;
  AddReading(record, a.reading);
  EXPECT_EQ(record.reading, "FIT BAND, REFINED FIT, LINE LOSS");
  EXPECT_EQ(record.band_width, 1.5);
  EXPECT_EQ(record.band_points, a.reading.band_points);
  ASSERT_TRUE(record.line_loss_db);
  EXPECT_NEAR(*record.line_loss_db, -6.02, 0.05);
  // ASSERT stops the test here if a sigma is absent, before sigma_QL is dereferenced.
  ASSERT_TRUE(record.sigma_QL && record.sigma_Q0 && record.sigma_K && record.sigma_FL);
  EXPECT_GT(*record.sigma_QL, 0.0);
  // No slope is recorded because line_length was not asked for.
  EXPECT_FALSE(record.line_phase_slope);
}

}  // namespace
}  // namespace velor::testing
