#include "analysis/data_preparation.h"

#include <algorithm>
#include <cstdint>

#include "analysis/complex_arith.h"
#include "text/free_form.h"

namespace velor {
namespace {

void CopyPortData(const MeasurementSet& port, AnalysisResults& results, AnalysisWork& work) {
  // A count beyond the stored points (never from the reader) is cut to them.
  const auto stored = static_cast<std::int32_t>(
      std::min({port.FREQ.size(), port.DATARE.size(), port.DATAIM.size()}) - 1);
  results.N = std::min(port.NPOINTS, stored);
  MakeRoomForPoints(results.W, results.N);
  MakeRoomForPoints(work.F, results.N);
  MakeRoomForPoints(work.Z, results.N);
  MakeRoomForPoints(work.P, results.N);
  MakeRoomForPoints(work.full_values, results.N);
  const bool full = port.HasFullValues(results.N);
  for (int i = 1; i <= results.N; ++i) {
    work.F[i] = port.FREQ[i];
    results.W[i] = {port.DATARE[i], port.DATAIM[i]};
    work.full_values[i] =
        full ? port.full_values[i] : std::complex<double>(port.DATARE[i], port.DATAIM[i]);
  }
}

// W <- (W - RC) / (W + RC), RC taken off and added to the real part only.
void ConvertImpedances(AnalysisContext& ctx) {
  const float RC = ctx.settings.RC;
  for (int i = 1; i <= ctx.results.N; ++i) {
    const Complex32 w = ctx.results.W[i];
    ctx.results.W[i] = Div(Complex32{w.re - RC, w.im}, Complex32{w.re + RC, w.im});
    const std::complex<double> z = ctx.work.full_values[i];
    ctx.work.full_values[i] = (z - static_cast<double>(RC)) / (z + static_cast<double>(RC));
  }
  text::WriteFreeForm(ctx.window, {std::string_view("iport= "), std::int32_t{ctx.work.iport}});
  text::WriteFreeForm(ctx.window, {std::string_view("data converted from Zin to S11")});
  text::WriteFreeForm(ctx.window, {std::string_view("using the value RRCC= "), RC});
}

// F0 becomes the frequency of the point of smallest magnitude among those of
// magnitude at most `limit`; among equal magnitudes the last point wins.
// Returns false when no point qualifies.
bool SearchStart(AnalysisResults& results, AnalysisWork& work, float limit) {
  bool found = false;
  work.WMIN = limit;
  for (int i = 1; i <= results.N; ++i) {
    const float D = Abs(results.W[i]) - work.WMIN;
    if (D <= 0.0F) {
      work.WMIN = work.WMIN + D;
      work.F0 = work.F[i];
      results.FL[work.iport] = static_cast<float>(work.F0);
      found = true;
    }
  }
  return found;
}

void EstimateStart(AnalysisResults& results, AnalysisWork& work) {
  work.ITER = 1;
  if (SearchStart(results, work, 1.0F) || results.N == 0) return;
  // Every point lies outside the unit circle: start from the smallest one
  // anyway, so F0 and FL always come from this port's own data.
  SearchStart(results, work, Abs(results.W[1]));
}

void ReadClock(AnalysisWork& work, platform::Platform& platform) {
  work.clock = platform.LocalTime();
}

}  // namespace

float NormalisedFrequency(double f, double F0, float FL) {
  const float difference = static_cast<float>(f - F0);
  return difference * 2.0F / FL;
}

void ComputeNormalisedFrequencies(AnalysisWork& work, const AnalysisResults& results) {
  const float FL = results.FL[work.iport];
  for (int i = 1; i <= results.N; ++i) {
    work.Z[i] = {NormalisedFrequency(work.F[i], work.F0, FL), 0.0F};
  }
}

void PreparePort(AnalysisContext& ctx, platform::Platform& platform) {
  CopyPortData(ctx.data.PORTDATA[ctx.work.iport], ctx.results, ctx.work);
  const int type = ctx.settings.INPUTTYPE;
  if (type == 2 || type == 3) ConvertImpedances(ctx);
  EstimateStart(ctx.results, ctx.work);
  ComputeNormalisedFrequencies(ctx.work, ctx.results);
  ReadClock(ctx.work, platform);
}

}  // namespace velor
