/*
 * Narrows a port's sweep to the points around its resonance by fitting, reading FL and QL from the
 * fitted circle, and choosing points again. A copy of the whole sweep is saved first, since each
 * pass overwrites the shared working arrays; every band is chosen from that copy, so it can widen
 * again as well as shrink. The last step reloads the accepted band, undoing what the trial fits
 * left behind.
 */
#include "analysis/fit_band.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

#include "analysis/circle_model.h"
#include "analysis/data_preparation.h"
#include "analysis/delay_search.h"
#include "analysis/fractional_fit.h"
#include "text/line_sink.h"

namespace velor {
namespace {

// The prepared points of the whole sweep, numbered from 0.
struct Sweep {
  std::vector<double> f;
  std::vector<Complex32> w;
  std::vector<std::complex<double>> full;  // w in double precision
};

Sweep SaveSweep(const AnalysisResults& results, const AnalysisWork& work) {
  Sweep sweep;
  for (int i = 1; i <= results.N; ++i) {
    sweep.f.push_back(work.F[i]);
    sweep.w.push_back(results.W[i]);
    sweep.full.push_back(work.full_values[i]);
  }
  return sweep;
}

// Puts the chosen points into the working arrays and sets up a fresh fit
// about F0.
void LoadPoints(const Sweep& sweep, const std::vector<int>& chosen, double F0,
                AnalysisResults& results, AnalysisWork& work) {
  // The working arrays count from 1, the sweep and the chosen indices from 0.
  results.N = static_cast<int>(chosen.size());
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    work.F[k + 1] = sweep.f[chosen[k]];
    results.W[k + 1] = sweep.w[chosen[k]];
    work.full_values[k + 1] = sweep.full[chosen[k]];
  }
  work.F0 = F0;
  results.FL[work.iport] = static_cast<float>(F0);
  // A finished fit leaves ITER at its last iteration; without this reset the next FitPort would
  // run only one.
  work.ITER = 1;
  ComputeNormalisedFrequencies(work, results);
}

// The points within fL +- half_width, in their order in the file; when
// fewer than the minimum, the minimum number of points nearest fL.
std::vector<int> ChooseBand(const std::vector<double>& f, double fL, double half_width) {
  std::vector<int> chosen;
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    if (std::abs(f[i] - fL) <= half_width) chosen.push_back(i);
  }
  const int minimum = std::min(kMinimumBandPoints, static_cast<int>(f.size()));
  if (static_cast<int>(chosen.size()) >= minimum) return chosen;
  chosen.resize(f.size());
  std::iota(chosen.begin(), chosen.end(), 0);
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&](int a, int b) { return std::abs(f[a] - fL) < std::abs(f[b] - fL); });
  // The stable sort gives ties to the earlier point; sorting the indices again restores file
  // order, which the caller's comparison of bands relies on.
  chosen.resize(minimum);
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace

FitBand NarrowToFitBand(AnalysisContext& ctx, double bandwidths) {
  AnalysisResults& results = ctx.results;
  AnalysisWork& work = ctx.work;
  text::DroppedLines dropped;
  // Results and work are the caller's own, so the trial fits change them; level 1 keeps FitPort
  // from writing its report blocks.
  AnalysisContext silent{1, ctx.settings, ctx.data, results, work, dropped, dropped};

  const Sweep sweep = SaveSweep(results, work);
  FitBand result;
  if (!sweep.f.empty()) {
    // Half a turn either side of the median phase step between neighbours.
    const double f_mid = 0.5 * (sweep.f.front() + sweep.f.back());
    result.line_delay = EstimateDelay(sweep.f, sweep.full, f_mid, 0.5, 0.0).value_or(0.0);
  }
  std::vector<int> band(sweep.f.size());
  std::iota(band.begin(), band.end(), 0);
  double band_start = work.F0;
  result.points = static_cast<int>(band.size());

  LoadPoints(sweep, band, band_start, results, work);
  bool fitted = FitPort(silent) == FitFailure::kNone;
  while (fitted && result.passes < kMaximumBandPasses) {
    // The last iteration does not move F0, so A and work.F0 still belong together here.
    const CircleModel circle =
        CircleFromCoefficients(results.A[1], results.A[2], results.A[3], work.F0);
    const double fL = circle.LoadedFrequency();
    const double QL = circle.LoadedQ();
    if (!std::isfinite(fL) || !std::isfinite(QL) || QL <= 0.0) break;
    // With fL = 1000, QL = 100 and bandwidths = 2 the half width is 20, which keeps 980 to 1020.
    std::vector<int> next = ChooseBand(sweep.f, fL, bandwidths * fL / QL);
    if (next == band) break;
    LoadPoints(sweep, next, fL, results, work);
    ++result.passes;
    fitted = FitPort(silent) == FitFailure::kNone;
    if (fitted) {
      // Only a band that was fitted replaces the previous one; a failed pass still counts in
      // passes.
      band = std::move(next);
      band_start = fL;
    }
  }
  LoadPoints(sweep, band, band_start, results, work);
  result.narrowed = band.size() != sweep.f.size();
  result.points = static_cast<int>(band.size());
  return result;
}

}  // namespace velor
