// What one wheel step costs in the desktop's plot windows for a port of
// 10 001 and of 99 999 points: the Smith chart zoomed and painted again, and
// the view against frequency drawn anew for its span and painted, each at
// the size of a plot window on a 1366 x 768 screen; and how long the Smith
// chart takes to appear when a run's thread draws it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QThread>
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

const QSize kPlotSize(900, 470);

// A resonance of loaded Q 10 000 at 2.5 GHz swept over `points` points.
struct Port {
  explicit Port(int points) {
    settings.INPUTTYPE = 4;
    settings.ONEPORT = true;
    settings.NPLOT = 10;
    data.PORTDATA[1].DATAFILE = "resonator.s1p";
    model.reading = true;
    model.model.fref = 2.5e9;
    model.model.SD = {-0.95, 0.05};
    model.model.B = {0.8, 0.0};
    model.model.g = 10000.0;
    results.N = points;
    results.W.resize(static_cast<std::size_t>(points) + 1);
    trace.plot_number = 10;
    trace.port = 1;
    trace.frequency_unit = "HZ";
    trace.model = [fitted = model](double f) { return fitted.At(f); };
    trace.FL = 2.5e9;
    trace.QL = 10000.0;
    for (int i = 0; i < points; ++i) {
      const double f = 2.5e9 * (1.0 + 1e-3 * (2.0 * i / (points - 1) - 1.0));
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
  explicit Window(int points) : port(std::make_unique<Port>(points)) {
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
  std::unique_ptr<Port> port;
  FrameWindow frame;
  QtPlatform platform{frame};
  PlotPanel* panel = nullptr;
  QImage image{kPlotSize, QImage::Format_RGB32};
};

void BM_SmithChartWheelStep(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_SmithChartWheelStep)->Arg(10001)->Arg(99999)->Unit(benchmark::kMillisecond);

void BM_FrequencyViewWheelStep(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)));
  FrequencyPlotView& view = window.panel->frequency();
  const double x = kPlotSize.width() * 0.5;
  int step = 0;
  for (auto _ : state) {
    view.ZoomAt(QPointF(x, kPlotSize.height() * 0.5), (step++ / 8) % 2 == 0 ? 1.25 : 0.8);
    view.render(&window.image);
  }
}
BENCHMARK(BM_FrequencyViewWheelStep)->Arg(10001)->Arg(99999)->Unit(benchmark::kMillisecond);

// From the first shape a run's thread draws to the chart painted in its
// window: the drawing, its hand-over to the GUI thread and one paint.
void BM_SmithChartAppears(benchmark::State& state) {
  const Port port(static_cast<int>(state.range(0)));
  QImage image(kPlotSize, QImage::Format_RGB32);
  for (auto _ : state) {
    FrameWindow frame;
    QtPlatform platform{frame};
    std::unique_ptr<QThread> run(QThread::create([&] {
      platform.OpenChildWindow(10);
      SMCH(1, platform, port.settings, port.data, port.results);
      platform.HandOver();
    }));
    run->start();
    while (!run->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run->wait();
    PlotView& chart = *frame.plot(10);
    chart.resize(kPlotSize);
    chart.render(&image);
  }
}
BENCHMARK(BM_SmithChartAppears)->Arg(10001)->Arg(99999)->Unit(benchmark::kMillisecond);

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
