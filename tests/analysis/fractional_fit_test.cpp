// The weighted fractional linear fit of one port.

#include "analysis/fractional_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "analysis/complex_arith.h"
#include "analysis/data_preparation.h"
#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// One port of data generated exactly from W(z) = (A1 z + A2) / (1 + A3 z),
// with z the program's own normalised frequency about F0 = 10 (point 6).
class ExactData : public ::testing::Test {
 protected:
  void Generate(Complex64 A1, Complex64 A2, Complex64 A3) {
    MeasurementSet& port = state->measurement.PORTDATA[1];
    port.NPOINTS = kPoints;
    port.MakeRoom(kPoints);
    for (int i = 1; i <= kPoints; ++i) {
      const double f = 10.0 * (1.0 + 0.0004 * (i - 6));
      const Complex64 z{NormalisedFrequency(f, 10.0, 10.0F), 0.0};
      const Complex64 w = Div(Add(Mul(A1, z), A2), Add(Complex64{1.0, 0.0}, Mul(A3, z)));
      port.FREQ[i] = f;
      port.DATARE[i] = static_cast<float>(w.re);
      port.DATAIM[i] = static_cast<float>(w.im);
    }
  }

  FitFailure Fit(int iterations) {
    AnalysisContext ctx{1,      state->settings, state->measurement, state->results, state->work,
                        report, window};
    state->work.iport = 1;
    state->work.NITER = iterations;
    PreparePort(ctx, platform);
    return FitPort(ctx);
  }

  static void ExpectNear(Complex32 fitted, Complex64 truth, double relative) {
    const double scale = std::max(Abs(truth), 1e-3);
    EXPECT_NEAR(fitted.re, truth.re, relative * scale);
    EXPECT_NEAR(fitted.im, truth.im, relative * scale);
  }

  static constexpr int kPoints = 11;
  std::unique_ptr<ProgramState> state = MakeState(false);
  ScriptedPlatform platform;
  text::LineCollector report;
  text::LineCollector window;
};

TEST_F(ExactData, FirstFitReturnsTheGeneratingCoefficients) {
  const Complex64 A3{40.0, 2000.0};
  const Complex64 A1 = Mul(Polar(0.9, 2.5), A3);
  const Complex64 A2{0.02, -0.01};
  Generate(A1, A2, A3);
  ASSERT_EQ(Fit(1), FitFailure::kNone);
  ASSERT_EQ(state->work.F0, 10.0);  // the start point is point 6
  // The data are 32-bit values: the coefficients come back to about 1e-6.
  ExpectNear(state->results.A[1], A1, 2e-5);
  ExpectNear(state->results.A[2], A2, 2e-5);
  ExpectNear(state->results.A[3], A3, 2e-5);
  EXPECT_LT(state->results.DS, 1e-5);
  // First weights: 1 at z = 0, 1 / ((|w|^2 + 1) |z|^2 + 1) elsewhere.
  EXPECT_EQ(state->work.P[6], 1.0F);
  const double z2 = Abs2(Widen(state->work.Z[1]));
  const double w2 = Abs2(Widen(state->results.W[1]));
  EXPECT_EQ(state->work.P[1], static_cast<float>(1.0 / ((w2 + 1.0) * z2 + 1.0)));
}

TEST_F(ExactData, LaterIterationsMoveF0ToTheResonance) {
  // The resonance lies off the start point: re(A3) != 0 at F0 = 10.
  const Complex64 A3{300.0, 2000.0};
  Generate(Mul(Polar(0.9, 2.5), A3), Complex64{0.05, 0.01}, A3);
  ASSERT_EQ(Fit(3), FitFailure::kNone);
  // At the resonance 1 + A(3) z turns about its real axis: re(A(3)) goes to 0.
  EXPECT_LT(std::abs(state->results.A[3].re), 1e-3 * state->results.A[3].im);
  EXPECT_NE(state->work.F0, 10.0);
  EXPECT_EQ(state->results.FL[1], static_cast<float>(state->work.F0));
}

TEST_F(ExactData, TheFittedValueAtAFrequencyIsTheModelTheFitFound) {
  const Complex64 A3{300.0, 2000.0};
  Generate(Mul(Polar(0.9, 2.5), A3), Complex64{0.05, 0.01}, A3);
  ASSERT_EQ(Fit(3), FitFailure::kNone);
  // A reading beyond the classic fit may read FL anew; the model stays the fit's.
  state->results.FL[1] *= 1.001F;
  const AnalysisResults& results = state->results;
  const AnalysisWork& work = state->work;
  for (int i = 1; i <= kPoints; ++i) {
    SCOPED_TRACE(i);
    // At the points' own normalised frequencies, as the fit's last iteration had them.
    const double z = work.Z[i].re;
    const std::complex<double> a1(results.A[1].re, results.A[1].im);
    const std::complex<double> a2(results.A[2].re, results.A[2].im);
    const std::complex<double> a3(results.A[3].re, results.A[3].im);
    EXPECT_EQ(FittedValueAt(results, work, work.F[i]), (a1 * z + a2) / (1.0 + a3 * z));
    // The data were made from the model: the fit passes through them.
    const std::complex<double> fitted = FittedValueAt(results, work, work.F[i]);
    EXPECT_NEAR(fitted.real(), results.W[i].re, 2e-5);
    EXPECT_NEAR(fitted.imag(), results.W[i].im, 2e-5);
    const Complex32 single = FittedValue(results.A, work.Z[i]);
    EXPECT_NEAR(single.re, fitted.real(), 1e-5);
    EXPECT_NEAR(single.im, fitted.imag(), 1e-5);
  }
}

TEST_F(ExactData, CircleThroughTheCentreFromTheEdge) {
  // A(1) = -iq, A(2) = 0, A(3) = iq: from -1 far off resonance to 0 at z = 0.
  const double q = 2000.0;
  Generate({0.0, -q}, {0.0, 0.0}, {0.0, q});
  ASSERT_EQ(Fit(3), FitFailure::kNone);
  const AnalysisWork& work = state->work;
  EXPECT_NEAR(work.SDET.re, -1.0, 1e-5);
  EXPECT_NEAR(work.SDET.im, 0.0, 1e-5);
  EXPECT_NEAR(work.QCEN.re, -0.5, 1e-5);
  EXPECT_NEAR(work.QCEN.im, 0.0, 1e-5);
  EXPECT_NEAR(work.DQC, 1.0, 1e-5);
  EXPECT_NEAR(work.WRES.re, 0.0, 1e-5);
  EXPECT_NEAR(work.WRES.im, 0.0, 1e-5);
  EXPECT_NEAR(work.ZRES, 0.0, 1e-7);  // F0 does not move
  EXPECT_NEAR(work.F0, 10.0, 1e-8);
}

TEST_F(ExactData, NoResidualFallsBackToTheFirstWeights) {
  // Three points at z = -1, 0, 1 whose weights are exact binary fractions:
  // every number of the fit is exact, so it leaves no residual and every
  // error radius is 0.
  MeasurementSet& port = state->measurement.PORTDATA[1];
  const double f[] = {0.0, 5.0, 10.0, 15.0};
  const Complex32 w[] = {{}, {1.0F, 1.0F}, {0.5F, 0.0F}, {1.0F, -1.0F}};
  port.NPOINTS = 3;
  port.MakeRoom(3);
  for (int i = 1; i <= 3; ++i) {
    port.FREQ[i] = f[i];
    port.DATARE[i] = w[i].re;
    port.DATAIM[i] = w[i].im;
  }
  ASSERT_EQ(Fit(3), FitFailure::kNone);
  const AnalysisWork& work = state->work;
  ASSERT_EQ(work.S2, 0.0F);
  EXPECT_EQ(work.ERAD[1], 0.0F);
  EXPECT_EQ(work.ERAD[2], 0.0F);
  EXPECT_EQ(work.ERAD[3], 0.0F);
  // The third fit weighed its points as the first: 1 / ((|w|^2 + 1) z^2 + 1).
  EXPECT_EQ(work.P[1], 0.25F);
  EXPECT_EQ(work.P[2], 1.0F);
  EXPECT_EQ(work.P[3], 0.25F);
}

}  // namespace
}  // namespace velor::testing
