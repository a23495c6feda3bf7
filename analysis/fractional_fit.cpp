#include "analysis/fractional_fit.h"

#include <array>
#include <cmath>

#include "analysis/complex_arith.h"
#include "analysis/data_preparation.h"
#include "analysis/report_blocks.h"
#include "analysis/resonator_parameters.h"

namespace velor {
namespace {

bool IsFinite(Complex64 c) { return std::isfinite(c.re) && std::isfinite(c.im); }

// With no residual at all every error radius is 0 and the weights of the
// next iteration would be 0/0; such an iteration weighs as the first one.
bool UsesStartWeights(const AnalysisWork& work) {
  return work.ITER == 1 || (work.ERAD[1] == 0.0F && work.ERAD[2] == 0.0F && work.ERAD[3] == 0.0F);
}

// The basis values E(1..3) of point i: z, 1 and -w z.
std::array<Complex64, 4> BasisValues(const AnalysisWork& work, const AnalysisResults& results,
                                     int i) {
  const Complex64 z = Widen(work.Z[i]);
  const Complex64 wz = Mul(Widen(results.W[i]), z);
  return {Complex64{}, z, Complex64{1.0, 0.0}, Complex64{-wz.re, -wz.im}};
}

// Weights, SUMW2 and the normal equations C X = V, whose elements are the
// weighted sums of conj(E(k)) E(j) and conj(E(k)) w over the points; rows of
// the input data table in the last iteration of a long report.
//
// The normalised frequency z is real and E(2) is 1, so most of the complex
// products have a factor whose imaginary part is zero. The sums below leave
// out the terms that such a zero makes (x * 0 added to or taken from a
// non-zero value changes nothing), which gives the same sums to the last
// bit: a term can differ only in the sign of a zero, and a sum begun at +0
// never holds -0, so adding either zero leaves it as it is. The sums are held
// in local variables and stored once.
void AccumulateNormalEquations(AnalysisContext& ctx, bool report_rows) {
  AnalysisWork& work = ctx.work;
  const AnalysisResults& results = ctx.results;
  Complex64 C11{}, C12{}, C13{}, C22{}, C23{}, C33{};
  Complex64 V1{}, V2{}, V3{};
  float SUMW2 = 0.0F;
  const bool start_weights = UsesStartWeights(work);
  const double e1 = work.ERAD[1];
  const double e2 = work.ERAD[2];
  const double e3 = work.ERAD[3];
  const Complex32* const Z = work.Z.data();
  const Complex32* const W = results.W.data();
  float* const weights = work.P.data();
  for (int i = 1; i <= results.N; ++i) {
    const double z = Z[i].re;
    const Complex64 w = Widen(W[i]);
    const Complex64 e3v{-(w.re * z), -(w.im * z)};  // E(3) = -w z
    const double z2 = z * z;
    const double w2 = Abs2(w);
    const double p = start_weights ? 1.0 / ((w2 + 1.0) * z2 + 1.0)
                                   : e2 * e2 / (e1 * e1 * z2 + e2 * e2 + e3 * e3 * w2 * z2);
    const float P = static_cast<float>(p);
    weights[i] = P;
    SUMW2 = static_cast<float>(SUMW2 + static_cast<double>(P) * w2);
    if (report_rows) report::WriteInputDataRow(ctx.report, i, Widen(Z[i]), w);
    const double weight = P;
    // conj(E(k)) times the weight: z P, P and conj(E(3)) P.
    const double zp = z * weight;
    const Complex64 weighted3{e3v.re * weight, -e3v.im * weight};
    V1 = {V1.re + zp * w.re, V1.im + zp * w.im};
    C11.re = C11.re + zp * z;
    C12.re = C12.re + zp;
    C13 = {C13.re + zp * e3v.re, C13.im + zp * e3v.im};
    V2 = {V2.re + weight * w.re, V2.im + weight * w.im};
    C22.re = C22.re + weight;
    C23 = {C23.re + weight * e3v.re, C23.im + weight * e3v.im};
    V3 = Add(V3, Mul(weighted3, w));
    C33 = Add(C33, Mul(weighted3, e3v));
  }
  // Only the elements on and above the diagonal are ever read.
  work.C = {};
  work.C[1][1] = C11;
  work.C[1][2] = C12;
  work.C[1][3] = C13;
  work.C[2][2] = C22;
  work.C[2][3] = C23;
  work.C[3][3] = C33;
  work.V = {Complex64{}, V1, V2, V3};
  work.E = BasisValues(work, results, results.N);
  work.SUMW2 = SUMW2;
}

// Cramer's rule on the Hermitian C, reading only the elements on and above
// the diagonal, without pivoting.
FitFailure Solve(AnalysisResults& results, AnalysisWork& work) {
  const auto& C = work.C;
  const Complex64 c11 = C[1][1], c12 = C[1][2], c13 = C[1][3];
  const Complex64 c22 = C[2][2], c23 = C[2][3], c33 = C[3][3];
  const Complex64 b11 = Sub(Mul(c22, c33), Complex64{Abs2(c23), 0.0});
  const Complex64 b22 = Sub(Mul(c11, c33), Complex64{Abs2(c13), 0.0});
  const Complex64 b33 = Sub(Mul(c11, c22), Complex64{Abs2(c12), 0.0});
  const Complex64 b12 = Sub(Mul(c23, Conj(c13)), Mul(c33, Conj(c12)));
  const Complex64 b13 = Sub(Mul(c23, c12), Mul(c13, c22));
  const Complex64 b23 = Sub(Mul(c13, Conj(c12)), Mul(c23, c11));
  work.DET = Add(Add(Mul(b11, c11), Mul(b12, c12)), Mul(Conj(b13), c13));
  if (!IsFinite(work.DET)) return FitFailure::kOutOfRange;
  if (work.DET.re == 0.0 && work.DET.im == 0.0) return FitFailure::kSingular;

  const auto& V = work.V;
  work.X[1] = Add(Add(Mul(b11, V[1]), Mul(Conj(b12), V[2])), Mul(b13, V[3]));
  work.X[2] = Add(Add(Mul(b12, V[1]), Mul(b22, V[2])), Mul(b23, V[3]));
  work.X[3] = Add(Add(Mul(Conj(b13), V[1]), Mul(Conj(b23), V[2])), Mul(b33, V[3]));
  const Complex64 diagonal[4] = {{}, b11, b22, b33};
  for (int k = 1; k <= 3; ++k) {
    work.X[k] = Div(work.X[k], work.DET);
    results.A[k] = Narrow(work.X[k]);
    work.BD[k] = Div(diagonal[k], work.DET);
  }
  for (int k = 1; k <= 3; ++k) {
    if (!IsFinite(work.X[k])) return FitFailure::kOutOfRange;
  }
  return FitFailure::kNone;
}

// S2 from the residuals of the 64-bit X; rows of the intermediate results
// table in the last iteration of a long report.
void SumResiduals(AnalysisContext& ctx, bool report_rows) {
  AnalysisWork& work = ctx.work;
  const Complex64 X1 = work.X[1];
  const Complex64 X2 = work.X[2];
  const Complex64 X3 = work.X[3];
  const Complex32* const Z = work.Z.data();
  const Complex32* const W = ctx.results.W.data();
  const float* const weights = work.P.data();
  float S2 = 0.0F;
  for (int i = 1; i <= ctx.results.N; ++i) {
    const double z = Z[i].re;
    const Complex64 w = Widen(W[i]);
    // w * (1 + X(3) z) - (X(1) z + X(2)), with z real (the products with
    // its zero imaginary part can change only the sign of a zero, which
    // the square below drops)
    const Complex64 wx3 = Mul(w, X3);
    const Complex64 zwx3{z * wx3.re, z * wx3.im};
    const Complex64 zx1{z * X1.re, z * X1.im};
    const Complex64 r = Add(Sub(Sub(zwx3, zx1), X2), w);
    const double EPS2 = Abs2(r);
    const double weighted = static_cast<double>(weights[i]) * EPS2;
    S2 = static_cast<float>(S2 + weighted);
    if (report_rows) report::WriteIntermediateRow(ctx.report, i, weights[i], weighted);
  }
  work.S2 = S2;
}

FitFailure ComputeErrorRadii(AnalysisWork& work) {
  float SUMBC = 0.0F;
  float abs_bd[4] = {};
  for (int k = 1; k <= 3; ++k) {
    SUMBC = SUMBC + static_cast<float>(Abs(Mul(work.BD[k], work.C[k][k])));
    abs_bd[k] = static_cast<float>(Abs(work.BD[k]));
  }
  work.SUMBC = SUMBC;
  if (SUMBC == 0.0F) return FitFailure::kSingular;
  for (int k = 1; k <= 3; ++k) work.ERAD[k] = std::sqrt(work.S2 * abs_bd[k] / SUMBC);
  return FitFailure::kNone;
}

void ComputeQCircle(AnalysisResults& results, AnalysisWork& work) {
  const QCircle circle = QCircleOf(results.A);
  work.SDET = circle.detuned;
  results.ABSS11 = Abs(work.SDET);
  work.QCEN = circle.centre;
  work.DQC = 2.0F * circle.radius;
  work.WRES = Sub(Complex32{2.0F * work.QCEN.re, 2.0F * work.QCEN.im}, work.SDET);
}

// Moves F0 to the z at which the fitted function passes through WRES.
void MoveToResonance(AnalysisResults& results, AnalysisWork& work) {
  const Complex32 A1 = results.A[1];
  const Complex32 A2 = results.A[2];
  const Complex32 A3 = results.A[3];
  work.ZRES = Div(Sub(A2, work.WRES), Sub(Mul(A3, work.WRES), A1)).re;
  work.F0 = (static_cast<double>(work.ZRES) * 0.5 + 1.0) * work.F0;
  results.FL[work.iport] = static_cast<float>(work.F0);
  ComputeNormalisedFrequencies(work, results);
}

// One iteration; the last one writes the report blocks of the fit.
FitFailure Iterate(AnalysisContext& ctx, bool last, bool& heading_written) {
  AnalysisWork& work = ctx.work;
  AnalysisResults& results = ctx.results;
  const bool level2 = last && ctx.OUTPUTLEVEL >= 2;
  const bool level3 = last && ctx.OUTPUTLEVEL >= 3;
  const bool level4 = last && ctx.OUTPUTLEVEL >= 4;
  if (level2) {
    report::WritePortHeading(ctx.report, work.iport, ctx.data.PORTDATA[work.iport].NPOINTS);
    heading_written = true;
  }
  if (level4) report::WriteInputDataHeading(ctx.report);
  AccumulateNormalEquations(ctx, level4);
  if (work.SUMW2 == 0.0F) return FitFailure::kAllAtCentre;
  if (const FitFailure failure = Solve(results, work); failure != FitFailure::kNone) {
    return failure;
  }
  if (level4) report::WriteIntermediateHeading(ctx.report);
  SumResiduals(ctx, level4);
  results.DS = std::sqrt(work.S2 / work.SUMW2);
  if (level3) report::WriteScatterSums(ctx.report, work.S2, work.SUMW2);
  if (const FitFailure failure = ComputeErrorRadii(work); failure != FitFailure::kNone) {
    return failure;
  }
  if (level3) report::WriteFittingResults(ctx.report, results.A, work.ERAD);
  ComputeQCircle(results, work);
  if (last) {
    SettleCoupling(results, work);
    if (level3) {
      report::WriteCircleLines(ctx.report, work.QCEN, work.DQC, results.LOSSY == 1, work.DLOSS);
    }
    return FitFailure::kNone;
  }
  MoveToResonance(results, work);
  work.ITER = work.ITER + 1;
  return FitFailure::kNone;
}

}  // namespace

QCircle QCircleOf(const std::array<Complex32, 4>& A) {
  const Complex32 A1 = A[1];
  const Complex32 A2 = A[2];
  const Complex32 A3 = A[3];
  // A(3) - conj(A(3)), formed as 2i im(A(3)).
  const Complex32 twice_im{A3.re - A3.re, A3.im + A3.im};
  QCircle circle;
  circle.centre = Div(Sub(A1, Mul(A2, Conj(A3))), twice_im);
  circle.radius = Abs(Div(Sub(Mul(A3, A2), A1), twice_im));
  circle.detuned = Div(A1, A3);
  return circle;
}

Complex32 FittedValue(const std::array<Complex32, 4>& A, Complex32 z) {
  return Div(Add(Mul(A[1], z), A[2]), Add(Mul(A[3], z), Complex32{1.0F, 0.0F}));
}

std::complex<double> FittedValueAt(const AnalysisResults& results, const AnalysisWork& work,
                                   double f) {
  return FittedValueAt(results.A, work.F0, f);
}

std::complex<double> FittedValueAt(const std::array<Complex32, 4>& A, double F0, double f) {
  // Every move of F0 sets FL to F0 in 32 bits before the points are
  // normalised; FL itself may since have been read anew.
  const double z = NormalisedFrequency(f, F0, static_cast<float>(F0));
  const std::complex<double> a1(A[1].re, A[1].im);
  const std::complex<double> a2(A[2].re, A[2].im);
  const std::complex<double> a3(A[3].re, A[3].im);
  return (a1 * z + a2) / (1.0 + a3 * z);
}

FitFailure FitPort(AnalysisContext& ctx) {
  AnalysisWork& work = ctx.work;
  bool heading_written = false;
  FitFailure failure = ctx.results.N < 3 ? FitFailure::kTooFewPoints : FitFailure::kNone;
  while (failure == FitFailure::kNone) {
    const bool last = work.ITER >= work.NITER;
    failure = Iterate(ctx, last, heading_written);
    if (last) break;
  }
  if (failure != FitFailure::kNone && ctx.OUTPUTLEVEL >= 2) {
    if (!heading_written) {
      report::WritePortHeading(ctx.report, work.iport, ctx.data.PORTDATA[work.iport].NPOINTS);
    }
    report::WriteFitFailure(ctx.report, failure);
  }
  return failure;
}

}  // namespace velor
