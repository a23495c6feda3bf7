#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/port_trace.h"
#include "platform/plot_window.h"

namespace velor {

// The view's colours (0x00BBGGRR), one per kind of thing drawn.
namespace frequency_colours {
inline constexpr std::uint32_t kMeasured = 0xB44600;   // blue
inline constexpr std::uint32_t kOutside = 0xA0A0A0;    // grey: outside the fit band
inline constexpr std::uint32_t kFit = 0x1E1EDC;        // red
inline constexpr std::uint32_t kBandShade = 0xFAEEE1;  // light blue
inline constexpr std::uint32_t kResonance = 0x008200;  // green: FL and the bandwidth
inline constexpr std::uint32_t kMarker = 0x0078E6;     // orange
}  // namespace frequency_colours

// A window of frequencies, in the unit of the port's file.
struct FrequencySpan {
  double low = 0.0;
  double high = 1.0;

  double Width() const { return high - low; }
  friend bool operator==(const FrequencySpan&, const FrequencySpan&) = default;
};

// The whole sweep, with a margin of a fiftieth either side; a sweep of one
// frequency (or none) gets a span around it.
FrequencySpan WholeSweep(const PortTrace& trace);

// The fit band, or the loaded bandwidth about FL when there is no band,
// widened to `bandwidths` loaded bandwidths either side and kept inside the
// whole sweep; the whole sweep when the trace has no fit.
FrequencySpan AroundResonance(const PortTrace& trace, double bandwidths = 3.0);

// Where the frequency view draws in a window of `width` x `height` pixels:
// three panels one above the other, sharing their columns.
struct FrequencyLayout {
  platform::PixelRect magnitude;  // |S| in dB
  platform::PixelRect phase;      // phase in degrees
  platform::PixelRect residual;   // |data - fit|
  int font_size = 12;             // pixels

  // The frequency shown at pixel column x, and the column of frequency f.
  double FrequencyAt(const FrequencySpan& span, double x) const;
  double ColumnOf(const FrequencySpan& span, double f) const;
};
FrequencyLayout LayoutFrequencyView(int width, int height);

// What the view marks on the trace: markers (indices of points, labelled
// 1, 2, ... in this order) and the point read out (-1: none).
struct FrequencyMarks {
  std::vector<int> markers;
  int hovered = -1;
};

// Draws the trace's magnitude in dB, phase and residual |data - fit| against
// frequency over `span` into `window`, cleared first: the measured points
// (those outside a fit band grey), the fitted curve of the reading the
// results come from, the fit band shaded, FL and the loaded bandwidth
// about it marked, with the marks; each panel scaled to what the span
// shows. A trace without points leaves a note instead.
void DrawFrequencyView(platform::PlotWindow& window, const PortTrace& trace,
                       const FrequencySpan& span, const FrequencyMarks& marks = {});

// The index of the point whose frequency lies nearest to `f`, or -1 when
// the trace has none.
int NearestPointInFrequency(const PortTrace& trace, double f);

// The name the view gives what the trace measured: the quantity of a
// transmission or notch fit ("S21"), or the port's reflection, "S11" (or
// "S22" for port 2).
std::string QuantityName(const PortTrace& trace);

// A frequency of the file's unit written for people in Hz, kHz, MHz or GHz
// with four significant digits ("28.31 kHz"); in the file's unit when that
// is not one of those.
std::string ReadableFrequency(double value, const std::string& unit);

}  // namespace velor
