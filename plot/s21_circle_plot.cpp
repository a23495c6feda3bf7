#include "plot/s21_circle_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "platform/display_text.h"
#include "platform/font_metrics.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kChartRadius = 1.25;  // a notch circle reaches past |S21| = 1 when phi is large
constexpr double kLargestChartRadius = 4.0;
constexpr std::int16_t kOutline = 2;
constexpr std::int16_t kFilled = 3;
constexpr double kPointSize = 0.005;  // a data point's dot's radius, in chart units
constexpr int kCircleSegments = 720;

bool Finite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

double Width(std::string_view text, double pixel_size) {
  return platform::TextAdvance(platform::DecodeDisplayText(text), true, pixel_size);
}

// The lines cut to `room` pixels in the bold face, at a blank where there
// is one (a warning, a long file name): each further part indented.
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, double room,
                                   double pixel_size) {
  constexpr std::string_view kIndent = "   ";
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    std::string prefix;
    while (!rest.empty() && Width(prefix + std::string(rest), pixel_size) > room) {
      // The longest head that fits, then back to its last blank.
      std::size_t fits = 1;
      while (fits < rest.size() &&
             Width(prefix + std::string(rest.substr(0, fits + 1)), pixel_size) <= room) {
        ++fits;
      }
      const std::size_t blank = rest.substr(0, fits + 1).rfind(' ');
      const std::size_t cut = blank != std::string_view::npos && blank > 0 ? blank : fits;
      wrapped.push_back(prefix + std::string(rest.substr(0, cut)));
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      prefix = kIndent;
    }
    if (!rest.empty() || prefix.empty()) wrapped.push_back(prefix + std::string(rest));
  }
  return wrapped;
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
  // Wide enough for the fitted circle: a notch circle with a large mismatch
  // angle reaches well past |S21| = 1.
  const std::complex<double> at_resonance = ResonatorS21(fit, fit.resonance.value);
  const std::complex<double> far_off =
      ResonatorS21(fit, fit.resonance.value * (1.0 + 1e12 / fit.loaded_q.value));
  const double reach =
      std::abs(0.5 * (at_resonance + far_off)) + 0.5 * std::abs(at_resonance - far_off);
  const double r = std::isfinite(reach)
                       ? std::clamp(1.05 * reach, kChartRadius, kLargestChartRadius)
                       : kChartRadius;
  platform.SetWorldCoords(true, -r - r * margin, r, r, -r);

  // The polar grid.
  platform.SetDrawColour(0xB0B0B0);
  for (double radius : {0.5, 1.0}) platform.DrawEllipse(kOutline, -radius, radius, radius, -radius);
  for (int k = 0; k < 12; ++k) {
    const double angle = k * kPi / 6.0;
    platform.MovePen(0.0, 0.0);
    platform.DrawLineTo(r * std::cos(angle), r * std::sin(angle));
  }

  // The measured points, as small filled dots (colours are 0xBBGGRR): a
  // zoomed view keeps a dot's size, as it does the Smith chart's.
  platform.SetDrawColour(0xC00000);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::complex<double> z = s21[i] / EnvironmentOf(fit, f[i]);
    if (!Finite(z) || std::abs(z) > r) continue;
    platform.MovePen(z.real(), z.imag());
    platform.DrawEllipse(kFilled, z.real() - kPointSize, z.imag() + kPointSize,
                         z.real() + kPointSize, z.imag() - kPointSize);
  }

  // The fitted circle, run round once by the detuning 2 QL (f/FL - 1) = tan t.
  platform.SetDrawColour(0x0000C0);
  bool pen_down = false;
  for (int k = 0; k <= kCircleSegments; ++k) {
    const double t = -0.5 * kPi + kPi * (k + 0.5) / (kCircleSegments + 1);
    const double fk = fit.resonance.value * (1.0 + std::tan(t) / (2.0 * fit.loaded_q.value));
    const std::complex<double> z = ResonatorS21(fit, fk);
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
  platform.LoadFontList();
  const bool large = h >= 700;
  platform.PickFont(large ? "t'courier new'h20e" : "t'courier new'h12e");
  const double left = -r - r * margin;
  const double step = 2.0 * r / 30.0;
  // The room left of the chart, less a gap before it.
  const double room = margin / (2.0 + margin) * static_cast<double>(w - 100) - 10.0;
  double y = r - step;
  for (const std::string& line : WrapLines(lines, room, large ? 20.0 : 12.0)) {
    if (!line.empty()) {
      platform.MovePen(left, y);
      platform.DrawTextAt(line);
    }
    y -= step;
  }
}

}  // namespace velor
