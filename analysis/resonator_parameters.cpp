/*
 * Turns a port's fitted coefficients into its coupling, loaded and unloaded Q and their error
 * bounds, and compares the fitted curve with the data. SettleCoupling has to run before
 * DeriveParameters, which reads the K it stored for the port. Both take the port from work.iport
 * and work from the same A and ERAD. CheckDataFit reads the fit but no coupling.
 */
#include "analysis/resonator_parameters.h"

#include <cmath>

#include "analysis/clip.h"
#include "analysis/complex_arith.h"
#include "analysis/data_preparation.h"
#include "analysis/fractional_fit.h"
#include "analysis/report_blocks.h"

namespace velor {
namespace {

// The loss circle passes through SDET, touches the chart's edge from inside
// and has its centre on the line from SDET through QCEN.
void LossyCoupling(AnalysisResults& results, AnalysisWork& work) {
  const int iport = work.iport;
  const Complex32 SDET = work.SDET;
  const Complex32 to_centre = Sub(work.QCEN, SDET);
  const float phi1 = -std::atan2(-SDET.im, -SDET.re);
  const float phi2 = std::atan2(to_centre.im, to_centre.re);
  float phi = phi2 + phi1;
  CLIP(phi);
  if (phi < 0.0F) phi = -phi;
  const float ABSS11 = results.ABSS11;
  // The circle's centre lies 1 - RL from the origin, and the cosine rule at SDET then gives RL.
  // For ABSS11 = 0.8 and phi = 0, RL = 0.18 / 0.2 = 0.9.
  const float RL = ((1.0F - ABSS11 * ABSS11) * 0.5F) / (1.0F - std::cos(phi) * ABSS11);
  work.DLOSS = 2.0F * RL;
  const float RQ = work.DQC * 0.5F;
  results.KS[iport] = (1.0F / RL - 1.0F) / (1.0F / RQ - 1.0F / RL);
  // RL = 0.9 and RQ = 0.6 give K = 2; a Q circle larger than the loss circle gives a negative K.
  results.K[iport] = RQ / (RL - RQ);
}

// The Q circle's diameter measured from the edge point in the direction of SDET.
void LosslessCoupling(AnalysisResults& results, AnalysisWork& work) {
  const int iport = work.iport;
  const float magnitude = Abs(work.SDET);
  const Complex32 U{work.SDET.re / magnitude, work.SDET.im / magnitude};
  const float DL = Abs(Sub(work.WRES, U));
  // DL = 1 gives K = 1; K grows without bound as DL nears 2 and is negative beyond.
  results.K[iport] = DL / (2.0F - DL);
  results.KS[iport] = 0.0F;
}

}  // namespace

void SettleCoupling(AnalysisResults& results, AnalysisWork& work) {
  const Complex32 A1 = results.A[1];
  const Complex32 A3 = results.A[3];
  const float abs_a3 = Abs(A3);
  const float term1 = work.ERAD[1] / abs_a3;
  const float term3 = Abs(A1) * work.ERAD[3] / Abs2(A3);
  work.DSDET = std::sqrt(term1 * term1 + term3 * term3);
  // A detuned point within its own error of the edge counts as lossless: 0.98 with DSDET = 0.03
  // does.
  const bool lossless = results.ABSS11 >= 1.0F || results.ABSS11 + work.DSDET > 1.0F;
  results.LOSSY = lossless ? 0 : 1;
  if (lossless) {
    LosslessCoupling(results, work);
  } else {
    LossyCoupling(results, work);
  }
}

void DeriveParameters(AnalysisResults& results, AnalysisWork& work) {
  const int iport = work.iport;
  const Complex32 A1 = results.A[1];
  const Complex32 A3 = results.A[3];
  const float K = results.K[iport];
  const float QL = A3.im;
  results.QL[iport] = QL;
  results.Q0[iport] = (K + 1.0F) * QL;

  const float term1 = work.ERAD[1] / Abs(A3);
  const float term3 = Abs(Div(A1, Mul(A3, A3))) * work.ERAD[3];
  work.DDIAM = std::sqrt(term1 * term1 + work.ERAD[2] * work.ERAD[2] + term3 * term3);
  // The slope of D / (2 - D) is 2 / (2 - D)^2, so DQC = 1 and DDIAM = 0.01 give DK = 0.02.
  const float DK = 2.0F * work.DDIAM / ((2.0F - work.DQC) * (2.0F - work.DQC));
  const float DQL = std::sqrt(work.ERAD[3] * work.ERAD[3] + A3.re * A3.re);
  const float q0_part = (K + 1.0F) * DQL;
  const float k_part = QL * DK;
  results.DK[iport] = DK;
  results.DQL[iport] = DQL;
  results.DQ0[iport] = std::sqrt(q0_part * q0_part + k_part * k_part);
}

void CheckDataFit(AnalysisContext& ctx) {
  AnalysisWork& work = ctx.work;
  const AnalysisResults& results = ctx.results;
  const float FL = results.FL[work.iport];
  report::WriteFitCheckHeading(ctx.report);
  work.EMAX = 0.0F;
  work.IMAX = 1;
  for (int i = 1; i <= results.N; ++i) {
    const Complex32 zc{NormalisedFrequency(work.F[i], work.F0, FL), 0.0F};
    const Complex32 WC = FittedValue(results.A, zc);
    const float error = Abs(Sub(WC, results.W[i]));
    report::WriteFitCheckRow(ctx.report, i, WC, results.W[i], error);
    // Strictly greater, so the first of equal errors is kept; a NaN error never becomes the
    // maximum.
    if (error - work.EMAX > 0.0F) {
      work.EMAX = error;
      work.IMAX = i;
    }
  }
  report::WriteFitCheckMaximum(ctx.report, work.EMAX, work.IMAX);
}

}  // namespace velor
