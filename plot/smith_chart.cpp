#include "plot/smith_chart.h"

#include <cassert>
#include <cmath>
#include <complex>
#include <string>
#include <string_view>

#include "analysis/fractional_fit.h"
#include "analysis/port_warnings.h"
#include "plot/graphics_mode.h"
#include "text/formatted_writer.h"

namespace velor {
namespace {

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Every shape goes through these, so that a point that is not a finite
// number leaves its shape out instead of breaking the picture.
class ChartPen {
 public:
  explicit ChartPen(platform::Platform& platform) : platform_(platform) {}

  void Line(double x1, double y1, double x2, double y2) {
    if (!Finite(x1, y1) || !Finite(x2, y2)) return;
    platform_.MovePen(x1, y1);
    platform_.DrawLineTo(x2, y2);
  }
  // A polyline through the points that `point(i)` gives for i = 0..count.
  template <typename PointOf>
  void Polyline(int count, PointOf point) {
    const auto [x0, y0] = point(0);
    platform_.MovePen(x0, y0);
    for (int i = 1; i <= count; ++i) {
      const auto [x, y] = point(i);
      platform_.DrawLineTo(x, y);
    }
  }
  void Ellipse(std::int16_t control, double x1, double y1, double x2, double y2) {
    if (!Finite(x1, y1) || !Finite(x2, y2)) return;
    platform_.DrawEllipse(control, x1, y1, x2, y2);
  }
  // Outline circle of radius `r` around `c`, its box worked in 32 bits.
  void SmallCircle(Complex32 c, float r) {
    Ellipse(kOutline, c.re - r, c.im + r, c.re + r, c.im - r);
  }
  void Text(double x, double y, std::string_view text) {
    if (!Finite(x, y)) return;
    platform_.MovePen(x, y);
    platform_.DrawTextAt(text);
  }

  static constexpr std::int16_t kOutline = 2;
  static constexpr std::int16_t kFilled = 3;

 private:
  platform::Platform& platform_;
};

struct Point {
  double x;
  double y;
};

// The data points: a filled dot of 0.005 around each, the pen moved there first.
void DrawDataPoints(platform::Platform& platform, ChartPen& pen, const AnalysisResults& results) {
  constexpr float kDot = 0.005F;
  const int stored = static_cast<int>(results.W.size()) - 1;
  for (int I = 1; I <= results.N && I <= stored; ++I) {
    const float x = results.W[I].re;
    const float y = results.W[I].im;
    if (!Finite(x, y)) continue;
    platform.MovePen(x, y);
    pen.Ellipse(ChartPen::kFilled, x - kDot, y + kDot, x + kDot, y - kDot);
  }
}

// Two reactance arcs (centres (1, 1) and (1, -1), radius 1) in 18 steps of
// 5 degrees, the resistance circle through the centre and the unit circle.
void DrawGrid(ChartPen& pen) {
  const float s = std::atan(1.0F) / 9;
  pen.Polyline(18, [s](int i) {
    if (i == 0) return Point{0.0, 1.0};
    const float a = static_cast<float>(i) * s;
    return Point{1.0F - std::cos(a), 1.0F - std::sin(a)};
  });
  pen.Polyline(18, [s](int i) {
    if (i == 0) return Point{0.0, -1.0};
    const float a = static_cast<float>(i) * s;
    return Point{1.0F - std::cos(a), std::sin(a) - 1.0F};
  });
  pen.Ellipse(ChartPen::kOutline, 0.0, 0.5, 1.0, -0.5);
  pen.Ellipse(ChartPen::kOutline, -1.0, 1.0, 1.0, -1.0);
}

// The fitted Q circle, with its centre, the detuned point A(1)/A(3) and A(2)
// marked, and lines from the detuned point to A(2) and on to the chart's
// centre.
void DrawQCircle(ChartPen& pen, platform::Platform& platform, const AnalysisResults& results) {
  const QCircle circle = QCircleOf(results.A);
  const Complex32 C = circle.centre;
  const float R = circle.radius;
  pen.Ellipse(ChartPen::kOutline, C.re - R, C.im + R, C.re + R, C.im - R);

  constexpr float kMark = 0.01F;
  const Complex32 D = circle.detuned;
  const Complex32 A2 = results.A[2];
  pen.SmallCircle(C, kMark);
  pen.SmallCircle(D, kMark);
  pen.SmallCircle(A2, kMark);

  if (Finite(D.re, D.im) && Finite(A2.re, A2.im)) {
    platform.MovePen(D.re, D.im);
    platform.DrawLineTo(A2.re, A2.im);
    platform.DrawLineTo(0.0, 0.0);
  }
}

// The circle of the reading the results come from (a refined fit's, a fit
// band's), marked as the classic one is: centre, detuned point and the
// resonance point, with lines from the detuned point to the resonance and
// on to the chart's centre.
void DrawReadingCircle(ChartPen& pen, const PortReading& reading) {
  const std::complex<double> D = reading.circle_detuned;
  const std::complex<double> resonance = D + reading.circle_diameter;
  const std::complex<double> C = D + 0.5 * reading.circle_diameter;
  const double R = 0.5 * std::abs(reading.circle_diameter);
  pen.Ellipse(ChartPen::kOutline, C.real() - R, C.imag() + R, C.real() + R, C.imag() - R);
  constexpr double kMark = 0.01;
  for (const std::complex<double> p : {C, D, resonance}) {
    pen.Ellipse(ChartPen::kOutline, p.real() - kMark, p.imag() + kMark, p.real() + kMark,
                p.imag() - kMark);
  }
  pen.Line(D.real(), D.imag(), resonance.real(), resonance.imag());
  pen.Line(resonance.real(), resonance.imag(), 0.0, 0.0);
}

// Bold Arial in a size that suits the window's height.
void PickFont(platform::Platform& platform, int pixel_height) {
  platform.LoadFontList();
  if (pixel_height >= 1024) {
    platform.PickFont("t'arial'h30e");
  } else if (pixel_height >= 768) {
    platform.PickFont("t'arial'h22e");
  } else {
    platform.PickFont("t'arial'h14e");
  }
}

// The column of texts at the left edge of the view area.
void DrawTexts(ChartPen& pen, platform::Platform& platform, double left, int iport,
               const RunSettings& settings, const MeasurementData& data,
               const AnalysisResults& results) {
  static const text::Format kDate =
      text::Format::Parse("(I2,'/',I2.2,'/',I4.4,TR25,I2,':',I2.2,':',I2.2)");
  static const text::Format kN = text::Format::Parse("('N= ',I4)");
  static const text::Format kQL = text::Format::Parse("('QL=',F16.1)");
  static const text::Format kDQL = text::Format::Parse("('    +-',F14.1)");
  static const text::Format kQ0 = text::Format::Parse("('Q0=',F16.1)");
  static const text::Format kDQ0 = text::Format::Parse("('     +-',F14.1)");
  static const text::Format kK = text::Format::Parse("('K=',F10.6)");
  static const text::Format kDK = text::Format::Parse("('    +-',F9.5)");
  static const text::Format kKS = text::Format::Parse("('KS=',F10.6)");
  static const text::Format kFL = text::Format::Parse("('FL= ',ES15.8)");
  static const text::Format kRc = text::Format::Parse("('Rc= ',F8.2)");

  // The name follows its label where drawing the label left the position.
  const int n = settings.TWOPORT ? iport : 1;
  pen.Text(left, 0.9, "Data file name = ");
  if (std::isfinite(left)) platform.DrawTextAt(data.PORTDATA[n].DATAFILE.view());

  const platform::LocalDateTime now = platform.LocalTime();
  pen.Text(left, 0.8,
           text::WriteToText(43, kDate,
                             {now.month, now.day, now.year, now.hour, now.minute, now.second}));
  pen.Text(left, 0.7, text::WriteToText(7, kN, {results.N}));

  if (results.fit_failed) {
    const std::string_view reason = results.fit_failure;
    pen.Text(left, 0.6, reason.empty() ? std::string_view("THE FIT FAILED") : reason);
    return;
  }

  if (results.LOSSY == 0) pen.Text(left, 0.6, " LOSSLESS COUPLING");
  if (results.LOSSY == 1) pen.Text(left, 0.6, " LOSSY COUPLING");
  // A reading's values stand with its own 1-sigma uncertainties, or with
  // none: the classic bounds belong to the classic circle.
  const PortReading& reading = results.reading[static_cast<std::size_t>(iport)];
  const bool classic = !reading.used;
  const bool sigmas = reading.used && reading.statistical;
  pen.Text(left, 0.5, text::WriteToText(19, kQL, {results.QL[iport]}));
  if (classic) pen.Text(left, 0.4, text::WriteToText(20, kDQL, {results.DQL[iport]}));
  if (sigmas) pen.Text(left, 0.4, text::WriteToText(20, kDQL, {reading.sigma_QL}));
  pen.Text(left, 0.3, text::WriteToText(19, kQ0, {results.Q0[iport]}));
  if (classic) pen.Text(left, 0.2, text::WriteToText(21, kDQ0, {results.DQ0[iport]}));
  if (sigmas) pen.Text(left, 0.2, text::WriteToText(21, kDQ0, {reading.sigma_Q0}));
  if (reading.used) {
    pen.Text(left, 0.1, reading.description + (sigmas ? ", +- 1 SIGMA" : ", NO SIGMA"));
  }
  pen.Text(left, 0.0, text::WriteToText(12, kK, {results.K[iport]}));
  if (classic) pen.Text(left, -0.1, text::WriteToText(15, kDK, {results.DK[iport]}));
  if (sigmas) pen.Text(left, -0.1, text::WriteToText(15, kDK, {reading.sigma_K}));
  pen.Text(left, -0.2, text::WriteToText(13, kKS, {results.KS[iport]}));
  pen.Text(left, -0.3, text::WriteToText(19, kFL, {results.FL[iport]}));
  if (settings.INPUTTYPE == 2 || settings.INPUTTYPE == 3) {
    pen.Text(left, -0.4, text::WriteToText(12, kRc, {settings.RC}));
  }
  // The data scatter and |S11| warnings have their own lines at -0.5 and
  // -0.6; warnings about results that cannot be physical follow, one line
  // each, from -0.7 down.
  double next_y = -0.7;
  for (const PortWarning& warning : PortWarnings(results, iport, settings)) {
    if (warning.plot_text.empty()) continue;
    double y = next_y;
    if (warning.kind == PortWarningKind::kDataScatter ||
        warning.kind == PortWarningKind::kReflectionAboveOne) {
      y = -(5 + static_cast<int>(warning.kind)) / 10.0;
    } else {
      next_y -= 0.1;
    }
    pen.Text(left, y, warning.plot_text);
  }
}

}  // namespace

void SMCH(int iport, platform::Platform& platform, const RunSettings& settings,
          const MeasurementData& data, const AnalysisResults& results) {
  assert(iport == 1 || iport == 2);
  static const text::Format kPlot = text::Format::Parse("('Plot ',I3)");

  double XMARGIN = 0.0;
  platform::WindowConfig config;
  GRAPHICSMODE(XMARGIN, config, platform, settings);
  ChartPen pen(platform);

  pen.Line(-1.0, 0.0, 1.0, 0.0);
  pen.Line(0.0, -1.0, 0.0, 1.0);
  DrawDataPoints(platform, pen, results);
  DrawGrid(pen);
  if (!results.fit_failed) {
    const PortReading& reading = results.reading[static_cast<std::size_t>(iport)];
    if (reading.used) {
      DrawReadingCircle(pen, reading);
    } else {
      DrawQCircle(pen, platform, results);
    }
  }

  PickFont(platform, config.pixel_height);
  DrawTexts(pen, platform, -1.0 - XMARGIN, iport, settings, data, results);
  pen.Text(0.75, 1.0, text::WriteToText(8, kPlot, {settings.NPLOT}));
  if (!settings.TWOPORT) {
    pen.Text(0.7, 0.9, "port 1 of 1");
  } else {
    pen.Text(0.7, 0.9, iport == 1 ? "port 1 of 2" : "port 2 of 2");
  }
}

}  // namespace velor
