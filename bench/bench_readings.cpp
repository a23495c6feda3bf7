// The readings beyond the classic fit on one port of 101, 1601 and 10 001
// points, each beside the classic analysis of the same port: the refined
// fit, with or without the line's length, should stay within five times the
// classic time, the others within ten. And the classic analysis beside the
// bare arithmetic of its three weighted passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <random>

#include "analysis/velor.h"
#include "driver/program_state.h"
#include "platform/null_platform.h"
#include "text/line_sink.h"

namespace {

class DroppedLines final : public velor::text::LineSink {
 public:
  void WriteLine(std::string_view) override {}
};

// A lossy one-port resonator, QL 5000 at 9.3 GHz, over +-2 loaded
// bandwidths, seen through a line of -3 dB whose phase turns `turns` times
// across the sweep, with noise of 0.005; its values in double precision
// too, as a file's digits give them to the readings.
std::unique_ptr<velor::ProgramState> Port(int kPoints, double turns = 0.0) {
  auto state = std::make_unique<velor::ProgramState>();
  state->settings.ONEPORT = true;
  state->settings.INPUTTYPE = 1;
  velor::MeasurementSet& port = state->measurement.PORTDATA[1];
  port.NPOINTS = kPoints;
  port.MakeRoom(kPoints);
  const double fL = 9.3;
  const double QL = 5000.0;
  std::mt19937 generator(7);
  std::normal_distribution<double> noise(0.0, 0.005);
  for (int i = 1; i <= kPoints; ++i) {
    const double bandwidths = 2.0 * (2.0 * (i - 1) / (kPoints - 1) - 1.0);
    const double f = fL * (1.0 + bandwidths / QL);
    const double x = 2.0 * bandwidths;
    // (-0.8 + 0.6 / (1 + i x)) * 0.7 exp(i line), spelled out
    const double den = 1.0 + x * x;
    const double re = -0.8 + 0.6 / den;
    const double im = -0.6 * x / den;
    const double line = 0.5 - 2.0 * 3.141592653589793 * turns * (i - 1) / (kPoints - 1);
    const double c = 0.7 * std::cos(line);
    const double s = 0.7 * std::sin(line);
    const double w_re = re * c - im * s + noise(generator);
    const double w_im = re * s + im * c + noise(generator);
    port.FREQ[i] = f;
    port.DATARE[i] = static_cast<float>(w_re);
    port.DATAIM[i] = static_cast<float>(w_im);
    port.StoreFullValue(i, {w_re, w_im});
  }
  return state;
}

void Analyse(benchmark::State& bench, const velor::FitOptions& options, double turns = 0.0) {
  auto state = Port(static_cast<int>(bench.range(0)), turns);
  velor::platform::NullPlatform::Options quiet;
  quiet.keep_lines = false;
  velor::platform::NullPlatform platform(quiet);
  velor::NoPlots plotter;
  DroppedLines report;
  for (auto _ : bench) {
    state->settings.NPLOT = 10;
    velor::VELOR(1, state->settings, state->measurement, state->results, state->work, report,
                 platform, plotter, options);
    benchmark::DoNotOptimize(state->results.QL[1]);
  }
}

void BM_Classic(benchmark::State& bench) { Analyse(bench, {}); }
void BM_FitBand(benchmark::State& bench) {
  velor::FitOptions o;
  o.fit_band = 1.0;
  Analyse(bench, o);
}
void BM_LineLoss(benchmark::State& bench) {
  velor::FitOptions o;
  o.line_loss = true;
  Analyse(bench, o);
}
void BM_Refine(benchmark::State& bench) {
  velor::FitOptions o;
  o.refine = true;
  Analyse(bench, o);
}
void BM_LineLength(benchmark::State& bench) {
  velor::FitOptions o;
  o.line_length = true;
  Analyse(bench, o);
}
// The same through a line of three turns, which the classic fit cannot
// take: the line's start is found and fitted.
void BM_LineLengthOfThreeTurns(benchmark::State& bench) {
  velor::FitOptions o;
  o.line_length = true;
  Analyse(bench, o, 3.0);
}
void BM_StatisticalUncertainty(benchmark::State& bench) {
  velor::FitOptions o;
  o.statistical_uncertainty = true;
  Analyse(bench, o);
}

// The verdict alone on the classic fit: its noise level, residuals and the
// covariance of the circle at the noise.
void BM_Verdict(benchmark::State& bench) {
  velor::FitOptions o;
  o.verdict = true;
  Analyse(bench, o);
}

// The floor under the classic fit: three passes over the port's
// single-precision points, each summing a weighted linear fit's normal
// equations (nine complex sums, a weight with a division per point) in
// double precision, and nothing else: no start, no report, no solution.
double ArithmeticFloor(const velor::MeasurementSet& port) {
  double sums[18] = {};
  for (int pass = 0; pass < 3; ++pass) {
    const double shift = 1e-4 * pass;
    for (int i = 1; i <= port.NPOINTS; ++i) {
      const double z =
          2.0 * (static_cast<float>(i) / static_cast<float>(port.NPOINTS) - 0.5) + shift;
      const double wr = port.DATARE[i];
      const double wi = port.DATAIM[i];
      const double w2 = wr * wr + wi * wi;
      const double p = 1.0 / ((w2 + 1.0) * z * z + 1.0);
      const double zp = z * p;
      const double e3r = -wr * z;
      const double e3i = -wi * z;
      sums[0] += zp * wr;
      sums[1] += zp * wi;
      sums[2] += zp * z;
      sums[3] += zp;
      sums[4] += zp * e3r;
      sums[5] += zp * e3i;
      sums[6] += p * wr;
      sums[7] += p * wi;
      sums[8] += p;
      sums[9] += p * e3r;
      sums[10] += p * e3i;
      sums[11] += p * (e3r * wr + e3i * wi);
      sums[12] += p * (e3r * wi - e3i * wr);
      sums[13] += p * (e3r * e3r + e3i * e3i);
      sums[14] += p * w2;
    }
  }
  double total = 0.0;
  for (const double s : sums) total += s;
  return total;
}

// The classic analysis and the floor in the same iteration: `over_floor` is
// the ratio of their processor times.
void BM_ClassicAgainstArithmeticFloor(benchmark::State& bench) {
  auto state = Port(static_cast<int>(bench.range(0)));
  velor::platform::NullPlatform::Options quiet;
  quiet.keep_lines = false;
  velor::platform::NullPlatform platform(quiet);
  velor::NoPlots plotter;
  DroppedLines report;
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  };
  double classic_seconds = 0.0;
  double floor_seconds = 0.0;
  for (auto _ : bench) {
    const double t0 = now();
    benchmark::DoNotOptimize(ArithmeticFloor(state->measurement.PORTDATA[1]));
    const double t1 = now();
    state->settings.NPLOT = 10;
    velor::VELOR(1, state->settings, state->measurement, state->results, state->work, report,
                 platform, plotter, velor::FitOptions{});
    benchmark::DoNotOptimize(state->results.QL[1]);
    const double t2 = now();
    floor_seconds += t1 - t0;
    classic_seconds += t2 - t1;
    bench.SetIterationTime(t2 - t1);
  }
  const auto n = static_cast<double>(bench.iterations());
  bench.counters["floor_us"] = 1e6 * floor_seconds / n;
  bench.counters["over_floor"] = classic_seconds / floor_seconds;
}

BENCHMARK(BM_ClassicAgainstArithmeticFloor)
    ->Arg(1601)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(BM_Classic)->Arg(101)->Arg(1601)->Arg(10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Verdict)->Arg(101)->Arg(1601)->Arg(10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitBand)->Arg(101)->Arg(1601)->Arg(10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLoss)->Arg(101)->Arg(1601)->Arg(10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refine)->Arg(101)->Arg(1601)->Arg(10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLength)->Arg(101)->Arg(1601)->Arg(10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineLengthOfThreeTurns)
    ->Arg(101)
    ->Arg(1601)
    ->Arg(10001)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatisticalUncertainty)
    ->Arg(101)
    ->Arg(1601)
    ->Arg(10001)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
