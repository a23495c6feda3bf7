// What one wheel step costs in the desktop's plot windows for a port of
// 10 001 points: the Smith chart zoomed and painted again, and the view
// against frequency drawn anew for its span and painted, each at the size
// of a plot window on a 1366 x 768 screen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <memory>

#include "analysis/fitted_model.h"
#include "desktop/frame_window.h"
#include "desktop/frequency_plot_view.h"
#include "desktop/plot_panel.h"
#include "desktop/plot_view.h"
#include "desktop/qt_platform.h"
#include "plot/smith_chart.h"

namespace velor::qt {
namespace {

constexpr int kPoints = 10001;
const QSize kPlotSize(900, 470);

// A resonance of loaded Q 10 000 at 2.5 GHz swept over 10 001 points.
struct Port {
  Port() {
    settings.INPUTTYPE = 4;
    settings.ONEPORT = true;
    settings.NPLOT = 10;
    data.PORTDATA[1].DATAFILE = "resonator.s1p";
    model.reading = true;
    model.model.fref = 2.5e9;
    model.model.SD = {-0.95, 0.05};
    model.model.B = {0.8, 0.0};
    model.model.g = 10000.0;
    results.N = kPoints;
    results.W.resize(kPoints + 1);
    trace.plot_number = 10;
    trace.port = 1;
    trace.frequency_unit = "HZ";
    trace.model = [fitted = model](double f) { return fitted.At(f); };
    trace.FL = 2.5e9;
    trace.QL = 10000.0;
    for (int i = 0; i < kPoints; ++i) {
      const double f = 2.5e9 * (1.0 + 1e-3 * (2.0 * i / (kPoints - 1) - 1.0));
      // A little noise, so the points do not lie on the curve.
      const std::complex<double> w =
          model.At(f) + std::complex<double>(0.002 * std::sin(i * 1.7), 0.002 * std::cos(i * 2.3));
      results.W[static_cast<std::size_t>(i + 1)] = {static_cast<float>(w.real()),
                                                    static_cast<float>(w.imag())};
      trace.frequency.push_back(f);
      trace.measured.push_back(w);
      trace.fitted.push_back(model.At(f));
      trace.in_band.push_back(true);
    }
    results.A[1] = {0.1F, -1.9F};
    results.A[2] = {-0.4F, 0.1F};
    results.A[3] = {0.0F, 2.0F};
    results.QL[1] = 10000.0F;
    results.Q0[1] = 12000.0F;
    results.FL[1] = 2.5e9F;
  }
  RunSettings settings;
  MeasurementData data;
  AnalysisResults results;
  FittedModel model;
  PortTrace trace;
};

struct Window {
  Window() {
    platform.OpenChildWindow(10);
    SMCH(1, platform, port->settings, port->data, port->results);
    PortRecord record;
    record.data_set = 1;
    record.port = 1;
    record.plot_number = 10;
    frame.AddPortResult(record, port->trace);
    panel = frame.panel(10);
    panel->chart().resize(kPlotSize);
    panel->frequency().resize(kPlotSize);
  }
  std::unique_ptr<Port> port = std::make_unique<Port>();
  FrameWindow frame;
  QtPlatform platform{frame};
  PlotPanel* panel = nullptr;
  QImage image{kPlotSize, QImage::Format_RGB32};
};

void BM_SmithChartWheelStep(benchmark::State& state) {
  Window window;
  PlotView& chart = window.panel->chart();
  chart.Frame();
  const QPointF at(kPlotSize.width() * 0.4, kPlotSize.height() * 0.6);
  int step = 0;
  for (auto _ : state) {
    // In and out in turn, so the view stays about the fitted circle.
    chart.ZoomAt(at, (step++ / 8) % 2 == 0 ? 1.25 : 0.8);
    chart.render(&window.image);
  }
}
BENCHMARK(BM_SmithChartWheelStep)->Unit(benchmark::kMillisecond);

void BM_FrequencyViewWheelStep(benchmark::State& state) {
  Window window;
  FrequencyPlotView& view = window.panel->frequency();
  const double x = kPlotSize.width() * 0.5;
  int step = 0;
  for (auto _ : state) {
    view.ZoomAt(QPointF(x, kPlotSize.height() * 0.5), (step++ / 8) % 2 == 0 ? 1.25 : 0.8);
    view.render(&window.image);
  }
}
BENCHMARK(BM_FrequencyViewWheelStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velor::qt

int main(int argc, char** argv) {
  // Paints without a screen, as the desktop's tests do.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
