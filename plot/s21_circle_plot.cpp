#include "plot/s21_circle_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "platform/display_text.h"
#include "platform/font_metrics.h"
#include "plot/grid_step.h"
#include "text/c_number_text.h"
#include "text/line_breaking.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kChartRadius = 1.25;  // the least radius: |S21| = 1 and a little room
constexpr std::int16_t kOutline = 2;
constexpr std::int16_t kFilled = 3;
constexpr double kPointSize = 0.005;  // a data point's dot's radius, at the least radius
constexpr int kCircleSegments = 720;

bool Finite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// The fitted circle, run round once by the detuning 2 QL (f/FL - 1) = tan t,
// with the environment divided out.
std::vector<std::complex<double>> FittedCircle(const S21Fit& fit) {
  std::vector<std::complex<double>> circle;
  circle.reserve(kCircleSegments + 1);
  for (int k = 0; k <= kCircleSegments; ++k) {
    const double t = -0.5 * kPi + kPi * (k + 0.5) / (kCircleSegments + 1);
    const double fk = fit.resonance.value * (1.0 + std::tan(t) / (2.0 * fit.loaded_q.value));
    circle.push_back(ResonatorS21(fit, fk));
  }
  return circle;
}

// The chart's radius: the whole fitted circle in view. A notch's chart shows
// |S21| = 1, where its detuned points lie, and grows with a circle that a
// large mismatch angle takes past it; a transmission circle through 0 may
// be small (a weakly coupled resonator peaks at |S21| of 0.01), and its
// chart is scaled to it.
double ChartRadius(const std::vector<std::complex<double>>& circle, ResonanceKind kind) {
  double reach = 0.0;
  for (std::complex<double> z : circle) {
    if (Finite(z)) reach = std::max(reach, std::abs(z));
  }
  if (!(reach > 1e-12)) return kChartRadius;
  const double least = kind == ResonanceKind::kNotch ? kChartRadius : 1e-12;
  return std::clamp(1.05 * reach, least, 100.0);
}

// The lines broken between words so that each is at most `width` pixels
// wide in the given face, each continued part set in by three blanks; a word
// wider than that (a long path) is split at a character's start. A column
// too narrow to break into keeps the lines whole.
std::vector<std::string> Wrapped(const std::vector<std::string>& lines, double width,
                                 double pixel_size) {
  text::LineBreaking how;
  how.width = width;
  how.continuation = "   ";
  how.split_long_words = true;
  how.measure = [pixel_size](std::string_view character) {
    return platform::TextAdvance(platform::DecodeDisplayText(character), true, pixel_size);
  };
  if (how.measure("M") * 16 > width) return lines;  // room for sixteen capital Ms
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    for (std::string& part : text::BreakBetweenWords(line, how)) out.push_back(std::move(part));
  }
  return out;
}

}  // namespace

void DrawS21Circle(platform::Platform& platform, int unit, const S21Fit& fit,
                   std::span<const double> f, std::span<const std::complex<double>> s21,
                   const std::vector<std::string>& lines) {
  platform.OpenChildWindow(unit);
  platform::WindowConfig config;
  config.title = "PLOT " + std::to_string(unit) + " S21";
  platform.ConfigureWindow(config);
  platform.QueryWindow(config);
  platform.SetBackColour(0xFFFFFF);
  platform.ClearWindow(0);
  const int w = config.pixel_width;
  const int h = config.pixel_height;
  platform.SetViewArea(50, 50, static_cast<std::int16_t>(w - 50),
                       static_cast<std::int16_t>(h - 50));
  // The chart is square on the right; the text takes the room to its left.
  const double margin = static_cast<double>(w - h) * 2.0 / static_cast<double>(h - 100);
  const std::vector<std::complex<double>> circle = FittedCircle(fit);
  const double r = ChartRadius(circle, fit.kind);
  platform.SetWorldCoords(true, -r - r * margin, r, r, -r);

  // The polar grid.
  platform.SetDrawColour(0xB0B0B0);
  // Two to five rings within the chart.
  const double ring_step = GridStep(r / 2.5);
  for (double radius = ring_step; radius < r; radius += ring_step) {
    platform.DrawEllipse(kOutline, -radius, radius, radius, -radius);
  }
  for (int k = 0; k < 12; ++k) {
    const double angle = k * kPi / 6.0;
    platform.MovePen(0.0, 0.0);
    platform.DrawLineTo(r * std::cos(angle), r * std::sin(angle));
  }

  // Each ring's radius, small, where it crosses the upward axis.
  platform.SetDrawColour(0x808080);
  platform.LoadFontList();
  platform.PickFont(h >= 700 ? "t'arial'h14" : "t'arial'h10");
  for (double radius = ring_step; radius < r; radius += ring_step) {
    platform.MovePen(0.01 * r, radius);
    platform.DrawTextAt(text::GeneralText(radius, 6));
  }

  // The measured points, as small filled dots (colours are 0xBBGGRR): a
  // zoomed view keeps a dot's size, as it does the Smith chart's.
  platform.SetDrawColour(0xC00000);
  const double dot = kPointSize * r / kChartRadius;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::complex<double> z = s21[i] / EnvironmentOf(fit, f[i]);
    if (!Finite(z) || std::abs(z) > r) continue;
    platform.MovePen(z.real(), z.imag());
    platform.DrawEllipse(kFilled, z.real() - dot, z.imag() + dot, z.real() + dot, z.imag() - dot);
  }

  // The fitted circle.
  platform.SetDrawColour(0x0000C0);
  bool pen_down = false;
  for (std::complex<double> z : circle) {
    if (!Finite(z)) continue;
    if (pen_down) {
      platform.DrawLineTo(z.real(), z.imag());
    } else {
      platform.MovePen(z.real(), z.imag());
      pen_down = true;
    }
  }

  // The results beside the chart.
  platform.SetDrawColour(0x000000);
  const int pixel_size = h >= 700 ? 20 : 12;
  platform.PickFont(h >= 700 ? "t'courier new'h20e" : "t'courier new'h12e");
  const double left = -r - r * margin;
  const double step = 2.0 * r / 30.0;
  // The text column ends a little short of the chart's left edge.
  const double column = static_cast<double>(w - 100) * margin / (2.0 + margin) - 20.0;
  double y = r - step;
  for (const std::string& line : Wrapped(lines, column, pixel_size)) {
    if (!line.empty()) {
      platform.MovePen(left, y);
      platform.DrawTextAt(line);
    }
    y -= step;
  }
}

}  // namespace velor
