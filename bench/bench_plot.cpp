// Drawing and writing one Smith chart of 1610 points, as the headless
// front end does for each analysed port.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include "cli/headless_platform.h"
#include "platform/plot_window.h"
#include "plot/smith_chart.h"

namespace velor {
namespace {

// A resonance of QL 10000 swept over 1610 points: the points
// of W(z) = (A1 z + A2) / (1 + A3 z) for z from -2 to 2.
struct ChartInput {
  static constexpr int kPoints = 1610;
  ChartInput() {
    settings.INPUTTYPE = 4;
    settings.ONEPORT = true;
    settings.NPLOT = 10;
    data.PORTDATA[1].DATAFILE = "resonator.s1p";
    results.A[1] = {0.1F, -1.9F};
    results.A[2] = {-0.4F, 0.1F};
    results.A[3] = {0.0F, 2.0F};
    results.N = kPoints;
    results.W.resize(kPoints + 1);
    for (int I = 1; I <= kPoints; ++I) {
      const float z = -2.0F + 4.0F * static_cast<float>(I - 1) / (kPoints - 1);
      const Complex32 num{results.A[1].re * z + results.A[2].re,
                          results.A[1].im * z + results.A[2].im};
      const Complex32 den{1.0F + results.A[3].re * z, results.A[3].im * z};
      const float d = den.re * den.re + den.im * den.im;
      results.W[I] = {(num.re * den.re + num.im * den.im) / d,
                      (num.im * den.re - num.re * den.im) / d};
    }
    results.QL[1] = 10000.0F;
    results.Q0[1] = 12000.0F;
    results.FL[1] = 2.5e9F;
  }
  RunSettings settings;
  MeasurementData data;
  AnalysisResults results;
};

void BM_DrawAndWriteChart(benchmark::State& state) {
  const auto input = std::make_unique<ChartInput>();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velor_bench_plot";
  std::filesystem::create_directories(dir);
  platform::headless::HeadlessConfig config;
  config.plot_dir = dir.string();
  config.fixed_time = 0;
  std::ostringstream out;
  std::ostringstream err;
  platform::headless::HeadlessPlatform platform(config, out, err);
  for (auto _ : state) {
    platform.OpenChildWindow(10);
    SMCH(1, platform, input->settings, input->data, input->results);
    platform.Finish();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawAndWriteChart)->Unit(benchmark::kMillisecond);

// The SVG writer alone, on a window holding the same number of dots.
void BM_RenderSvg(benchmark::State& state) {
  const auto input = std::make_unique<ChartInput>();
  platform::PlotWindow window(10, 1600, 900);
  window.SetBackColour(0xFFFFFF);
  window.Clear(0);
  window.SetDrawColour(0x000000);
  window.SetViewArea(50, 50, 1550, 850);
  window.SetWorldCoords(true, -2.75, 1.0, 1.0, -1.0);
  for (int I = 1; I <= input->results.N; ++I) {
    const Complex32 w = input->results.W[I];
    window.MovePen(w.re, w.im);
    window.DrawEllipse(3, w.re - 0.005F, w.im + 0.005F, w.re + 0.005F, w.im - 0.005F);
  }
  for (auto _ : state) benchmark::DoNotOptimize(platform::RenderSvg(window));
}
BENCHMARK(BM_RenderSvg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velor
