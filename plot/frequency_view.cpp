/*
 * Draws a frequency sweep as three stacked panels, magnitude in dB, phase and fit residual, over
 * one shared frequency axis. DrawFrequencyView settles the span and builds a FrequencyPicture,
 * which computes the layout and sorts the points once, then paints each panel from back to front.
 * Painting goes through Canvas, whose clip area and pen origin are state shared by the whole
 * picture, so a panel's clip has to be lifted before labels or frames are drawn. The functions
 * after the picture class choose spans, lay out the panels and word the labels.
 */
#include "plot/frequency_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

#include "platform/font_metrics.h"
#include "plot/grid_step.h"

namespace velor {
namespace {

using platform::PixelRect;
using platform::PlotWindow;

// Colours as 0x00BBGGRR.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kFrame = 0x505050;
constexpr std::uint32_t kGrid = 0xE4E4E4;
using frequency_colours::kBandShade;
using frequency_colours::kFit;
using frequency_colours::kMarker;
using frequency_colours::kMeasured;
using frequency_colours::kOutside;
using frequency_colours::kResonance;
constexpr std::uint32_t kHovered = 0xD77800;  // the read-out's blue

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Width(const PixelRect& r) { return r.right - r.left; }
double Height(const PixelRect& r) { return r.bottom - r.top; }

// A zero sample gives minus infinity, which ScaleTo skips and Polyline takes as a gap, so callers
// need no test of their own. An amplitude of 0.5 gives about -6.02 dB.
double Decibels(std::complex<double> s) { return 20.0 * std::log10(std::abs(s)); }
// std::arg stays within -180 to 180 degrees, so a steadily turning phase jumps by nearly 360 at
// the wrap; DrawPoints and DrawCurve break their lines there.
double Degrees(std::complex<double> s) { return std::arg(s) * 180.0 / std::numbers::pi; }

std::u32string Wide(const std::string& text) { return {text.begin(), text.end()}; }

// The precision goes in before the value because the `*` in the format takes its int first. A
// format passed here must therefore hold one `.*` conversion for a double, such as "%.*f".
std::string Printf(const char* format, double value, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// Draws in window pixels on a PlotWindow, whose view area clips: `Clip`
// narrows it to a panel, `Unclip` gives back the whole window.
class Canvas {
 public:
  explicit Canvas(PlotWindow& window) : window_(window) { Unclip(); }

  // PixelRect's right and bottom are exclusive while SetViewArea takes inclusive corners, hence
  // the -1: a box from 100 to 300 covers columns 100 to 299. Areas do not nest; a new one replaces
  // the one in force.
  void Clip(const PixelRect& r) {
    window_.SetViewArea(static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                        static_cast<std::int16_t>(r.right - 1),
                        static_cast<std::int16_t>(r.bottom - 1));
    // Pen positions count from the view area's corner, so the corner is kept here and subtracted
    // in each drawing call. Callers go on using window pixels whether clipped or not.
    x0_ = std::floor(r.left);
    y0_ = std::floor(r.top);
  }
  void Unclip() {
    window_.SetViewArea(0, 0, static_cast<std::int16_t>(window_.width() - 1),
                        static_cast<std::int16_t>(window_.height() - 1));
    x0_ = 0;
    y0_ = 0;
  }
  // A point at (x, y) lands on the pixel whose centre is (x + 0.5, y + 0.5).
  void Line(double x1, double y1, double x2, double y2, std::uint32_t colour) {
    window_.SetDrawColour(colour);
    window_.MovePen(x1 - x0_, y1 - y0_);
    window_.DrawLineTo(x2 - x0_, y2 - y0_);
  }
  void DashedVertical(double x, double top, double bottom, std::uint32_t colour) {
    // Dashes of 4 pixels with gaps of 4, the last one cut at the bottom: from 0 to 10 it draws 0
    // to 4 and 8 to 10.
    for (double y = top; y < bottom; y += 8) Line(x, y, x, std::min(y + 4, bottom), colour);
  }
  void Dot(double x, double y, double radius, std::uint32_t colour, bool filled) {
    window_.SetDrawColour(colour);
    window_.DrawEllipse(filled ? 3 : 2, x - radius - x0_, y - radius - y0_, x + radius - x0_,
                        y + radius - y0_);
  }
  // Fills the rectangle, clipped to the area in force.
  void Fill(const PixelRect& r, const PixelRect& within, std::uint32_t colour) {
    // Filling is done by clearing a narrowed view area in the wanted background colour. It ends
    // with the whole window open and the background white, so a caller's own clip is lost and must
    // be set after the fill.
    const PixelRect cut{std::max(r.left, within.left), std::max(r.top, within.top),
                        std::min(r.right, within.right), std::min(r.bottom, within.bottom)};
    // Less than a pixel would turn the inclusive corners round: left 10 and right 10.5 would give
    // columns 10 to 9.
    if (cut.right - cut.left < 1 || cut.bottom - cut.top < 1) return;
    Clip(cut);
    window_.SetBackColour(colour);
    window_.Clear(1);
    window_.SetBackColour(kWhite);
    Unclip();
  }
  enum class Align { kLeft, kRight, kCentre };
  // `top` is the top of the text's line box.
  double Text(double x, double top, const std::string& text, int size, std::uint32_t colour,
              Align align = Align::kLeft, bool bold = false) {
    window_.PickFont("t'arial'h" + std::to_string(size) + (bold ? "e" : ""));
    // Measured before drawing because right and centred text shift x by the width; size and weight
    // must match the font picked above. The width is returned so that the legend can be laid out
    // entry by entry.
    const double advance = platform::TextAdvance(Wide(text), bold, size);
    if (align == Align::kRight) x -= advance;
    if (align == Align::kCentre) x -= advance / 2;
    window_.SetDrawColour(colour);
    window_.MovePen(x - x0_, top - y0_);
    window_.DrawTextAt(text);
    return advance;
  }

 private:
  PlotWindow& window_;
  double x0_ = 0;
  double y0_ = 0;
};

struct Ticks {
  std::vector<double> values;
  int decimals = 0;
};

// Puts ticks on whole multiples of the step, each computed as k * step so that rounding does not
// build up. From 0.3 to 2.2 with a step of 0.5, k runs from 1 to 4 and gives 0.5, 1.0, 1.5 and
// 2.0.
Ticks TicksFor(double low, double high, int count) {
  Ticks ticks;
  // The negated test also turns away NaN limits; the caller then gets no ticks.
  if (!(high > low) || !std::isfinite(high - low)) return ticks;
  // About `count` steps across.
  const double step = GridStep((high - low) / std::max(count, 1));
  // Decimals come from the step's power of ten: 0.5 gives 1, 20 gives 0. The 1e-9 keeps a step
  // such as 0.1, whose logarithm may fall just below -1, from getting a second decimal.
  ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  // The slack of a billionth of a step keeps a tick that lies on the upper limit from being lost
  // to rounding.
  for (double k = std::ceil(low / step); k * step <= high + step * 1e-9; k += 1) {
    ticks.values.push_back(k * step);
    if (ticks.values.size() > 50) break;
  }
  return ticks;
}

std::string TickLabel(double value, int decimals) {
  // std::ceil in TicksFor returns -0.0 when low lies less than a step below zero, and printf would
  // show that sign.
  if (std::abs(value) < 1e-12 * std::pow(10.0, -decimals)) value = 0.0;  // no "-0.0"
  return Printf("%.*f", value, decimals);
}

// A panel's mapping from (frequency, value) to window pixels.
struct Panel {
  PixelRect box;
  FrequencySpan span;
  double low = 0.0;
  double high = 1.0;

  // Linear across the box: with a span of 10 to 20 and a box 400 pixels wide starting at 100, 15
  // lands at 300. The span must have a width above zero, which DrawFrequencyView sees to.
  double X(double f) const { return box.left + (f - span.low) / span.Width() * Width(box); }
  // Measured up from the bottom edge because pixel rows count downwards. ScaleTo's margin keeps
  // high above low, so the division holds.
  double Y(double v) const { return box.bottom - (v - low) / (high - low) * Height(box); }
};

// The value range of a panel: what it shows in the span, with a margin.
void ScaleTo(Panel& panel, const std::vector<double>& values, bool from_zero) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (double v : values) {
    // One sample of zero amplitude is minus infinity in dB and would otherwise stretch the range
    // without limit.
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (from_zero) low = 0.0;
  // Still true to its starting values when nothing finite came in, high being minus infinity; the
  // panel then falls back to 0 to 1 before the margin.
  if (!(low <= high)) {
    low = 0.0;
    high = 1.0;
  }
  // Eight percent either side: -30 to -5 dB gives a margin of 2 and a panel from -32 to -3. Values
  // that are all alike have no range to take a share of, so they get five percent of their size:
  // -20 alone shows -21 to -19.
  double margin = (high - low) * 0.08;
  if (margin <= std::abs(high) * 1e-12 || margin == 0.0) {
    margin = std::max(std::abs(high) * 0.05, 1e-9);
  }
  panel.low = from_zero ? 0.0 : low - margin;
  panel.high = high + margin;
}

// A polyline through points in increasing x, NaN y breaking it. Where more
// than one point falls in a pixel column, the column gets one vertical
// stroke from its lowest to its highest point: the picture is the same,
// and a sweep of many thousand points stays quick to draw.
class Polyline {
 public:
  Polyline(Canvas& canvas, std::uint32_t colour) : canvas_(canvas), colour_(colour) {}
  // The last column is still pending when the caller stops adding, so it is drawn here. The object
  // must go out of scope while the panel's clip is in force.
  ~Polyline() { Flush(); }

  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      Break();
      return;
    }
    const double column = std::floor(x);
    // A point in a new pixel column closes the old one. Points have to arrive in increasing x, or
    // columns would be flushed piecemeal and the saving lost.
    if (count_ > 0 && column != column_) Flush();
    if (count_ == 0) {
      column_ = column;
      first_ = {x, y};
      low_ = high_ = y;
    }
    low_ = std::min(low_, y);
    high_ = std::max(high_, y);
    last_ = {x, y};
    ++count_;
  }
  void Break() {
    Flush();
    previous_.reset();
  }

 private:
  struct Point {
    double x;
    double y;
  };
  // Joins the previous column's last point to this one's first, then strokes the column's full
  // height. With y of 10, 14 and 8 in one column, the stroke covers 8 to 14 and the next line
  // leaves from 8.
  void Flush() {
    if (count_ == 0) return;
    if (previous_) canvas_.Line(previous_->x, previous_->y, first_.x, first_.y, colour_);
    if (count_ > 1 && high_ > low_) canvas_.Line(first_.x, low_, first_.x, high_, colour_);
    previous_ = last_;
    count_ = 0;
  }

  Canvas& canvas_;
  std::uint32_t colour_;
  int count_ = 0;
  double column_ = 0;
  Point first_{0, 0};
  Point last_{0, 0};
  double low_ = 0;
  double high_ = 0;
  // The last point of the column drawn before; empty at the start and after a break, so that no
  // line leads into the next point.
  std::optional<Point> previous_;
};

enum class Quantity { kMagnitude, kPhase, kResidual };

// The fitted value matters to the residual alone, so callers pass 0.0 for the other quantities
// where a point has none.
double ValueOf(Quantity quantity, std::complex<double> measured, std::complex<double> fitted) {
  switch (quantity) {
    case Quantity::kMagnitude:
      return Decibels(measured);
    case Quantity::kPhase:
      return Degrees(measured);
    case Quantity::kResidual:
      return std::abs(measured - fitted);
  }
  return kNaN;
}

// The view's points in frequency order, with the indices of the first and
// one past the last drawn: those in the span and one beyond either edge,
// so lines run on to the panel's edges.
struct Visible {
  std::vector<int> order;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Sorts indices and leaves the trace as it is, so marker indices keep their meaning. With
// frequencies 1 to 5 and a span of 2.5 to 3.5, the bounds enclose 3 and the widening by one adds 2
// and 4.
Visible VisiblePoints(const PortTrace& trace, const FrequencySpan& span) {
  Visible visible;
  visible.order.resize(trace.frequency.size());
  std::iota(visible.order.begin(), visible.order.end(), 0);
  const auto f = [&trace](int i) { return trace.frequency[static_cast<std::size_t>(i)]; };
  std::stable_sort(visible.order.begin(), visible.order.end(),
                   [&f](int a, int b) { return f(a) < f(b); });
  const auto first = std::lower_bound(visible.order.begin(), visible.order.end(), span.low,
                                      [&f](int i, double low) { return f(i) < low; });
  const auto last = std::upper_bound(visible.order.begin(), visible.order.end(), span.high,
                                     [&f](double high, int i) { return high < f(i); });
  // The subtraction is done in a signed type, so a span that starts before the first point gives
  // -1 and is raised to 0 instead of wrapping round.
  visible.begin =
      static_cast<std::size_t>(std::max<std::ptrdiff_t>(first - visible.order.begin() - 1, 0));
  visible.end =
      std::min(static_cast<std::size_t>(last - visible.order.begin()) + 1, visible.order.size());
  return visible;
}

// One drawing of the view. It keeps references to the window, trace and marks, which must outlive
// it; DrawFrequencyView uses it as a temporary, so the sorted order and layout cannot go stale.
class FrequencyPicture {
 public:
  FrequencyPicture(PlotWindow& window, const PortTrace& trace, const FrequencySpan& span,
                   const FrequencyMarks& marks)
      : window_(window),
        canvas_(window),
        trace_(trace),
        span_(span),
        marks_(marks),
        layout_(LayoutFrequencyView(window.width(), window.height())),
        visible_(VisiblePoints(trace, span)) {}

  void Draw() {
    window_.SetBackColour(kWhite);
    window_.Clear(0);
    DrawHeading();
    if (trace_.size() == 0) {
      canvas_.Text(layout_.magnitude.left + 10, layout_.magnitude.top + 10,
                   "No measured points to show.", layout_.font_size, kBlack);
      return;
    }
    const std::string s = QuantityName(trace_);
    DrawPanel(Quantity::kMagnitude, layout_.magnitude, "|" + s + "| (dB)");
    DrawPanel(Quantity::kPhase, layout_.phase, "Phase of " + s + " (deg)");
    DrawPanel(Quantity::kResidual, layout_.residual,
              trace_.model ? "Residual |data - fit|" : "Residual |data - fit| (no fit)");
    DrawFrequencyAxis();
  }

 private:
  int font() const { return layout_.font_size; }
  // The same line height LayoutFrequencyView reserves room with, so headings and captions fit
  // above the panels; change the two together.
  double line() const { return platform::kFontLineHeight * font(); }

  void DrawHeading() {
    const double left = layout_.magnitude.left;
    const double right = layout_.magnitude.right;
    const double top = 4;
    // An S21 fit's points and model are drawn as its polar chart draws them.
    const std::string what =
        trace_.quantity.empty()
            ? "Port " + std::to_string(trace_.port) + " (" + QuantityName(trace_) + ")"
            : QuantityName(trace_) + " with the environment divided out";
    canvas_.Text(left, top, what + " against frequency, plot " + std::to_string(trace_.plot_number),
                 font(), kBlack, Canvas::Align::kLeft, true);
    canvas_.Text(right, top, trace_.reading.empty() ? "CLASSIC FIT" : trace_.reading, font(),
                 kBlack, Canvas::Align::kRight, true);
    std::string values = "No fit";
    if (trace_.FL > 0.0 && trace_.QL > 0.0) {
      const std::string unit = trace_.frequency_unit.empty() ? "" : " " + trace_.frequency_unit;
      values = "FL = " + Printf("%.*g", trace_.FL, 10) + unit +
               "   QL = " + Printf("%.*g", trace_.QL, 6) + "   loaded bandwidth FL/QL = " +
               ReadableFrequency(trace_.Bandwidth(), trace_.frequency_unit);
    }
    const double second = top + line();
    canvas_.Text(left, second, values, font(), kBlack);
    // The legend, at the right of the second line.
    double x = right;
    // Places one entry and moves x left for the next, so the calls below run from right to left on
    // screen. With x at 800 and text 50 wide, the text starts at 750, the sample spans 722 to 744
    // and the next entry ends at 704.
    const auto entry = [&](const std::string& text, std::uint32_t colour, bool shade) {
      x -= canvas_.Text(x, second, text, font(), kBlack, Canvas::Align::kRight) + 6;
      const double middle = second + line() / 2;
      if (shade) {
        canvas_.Fill({x - 22, second + 2, x, second + line() - 2}, {0, 0, 1e6, 1e6}, colour);
      } else {
        canvas_.Line(x - 22, middle, x, middle, colour);
        canvas_.Line(x - 22, middle + 1, x, middle + 1, colour);
      }
      x -= 22 + 18;
    };
    if (trace_.band) entry("fit band", kBandShade, true);
    if (trace_.model) entry("fit", kFit, false);
    if (trace_.band) entry("outside the band", kOutside, false);
    entry("measured", kMeasured, false);
  }

  void DrawPanel(Quantity quantity, const PixelRect& box, const std::string& caption) {
    Panel panel{box, span_};
    // Scaled to the points in the span, and to the fit there; the residual
    // to the band's points, which the fit answers for.
    std::vector<double> values;
    for (std::size_t k = visible_.begin; k < visible_.end; ++k) {
      const auto i = static_cast<std::size_t>(visible_.order[k]);
      const double f = trace_.frequency[i];
      // The visible range holds a neighbour beyond either edge for the lines' sake; those must not
      // affect the scale.
      if (f < span_.low || f > span_.high) continue;
      // in_band is read for each point that has a fitted value, whether or not a band is set, so
      // it must be filled for those points.
      if (quantity == Quantity::kResidual && (trace_.fitted.size() <= i || !trace_.in_band[i])) {
        continue;
      }
      values.push_back(
          ValueOf(quantity, trace_.measured[i], i < trace_.fitted.size() ? trace_.fitted[i] : 0.0));
    }
    // Sampled before scaling because the curve's values help set the range. That works since
    // sampling uses the panel's X and not its low and high, which are not yet set.
    const std::vector<double> curve = CurveSamples(quantity, panel);
    if (quantity != Quantity::kResidual) {
      for (std::size_t k = 1; k < curve.size(); k += 2) values.push_back(curve[k]);
    }
    // A span lying between two points, with no model, has nothing to scale to, so the whole trace
    // sets the range for the line that crosses it.
    if (values.empty() && quantity != Quantity::kResidual) {
      for (std::size_t i = 0; i < trace_.measured.size(); ++i) {
        values.push_back(ValueOf(quantity, trace_.measured[i], 0.0));
      }
    }
    ScaleTo(panel, values, quantity == Quantity::kResidual);

    canvas_.Text(box.left, box.top - line() - 2, caption, font(), kBlack);
    canvas_.Fill(box, box, kWhite);
    // The grid goes over the shade so that it stays visible. Its labels stand left of the box, so
    // it has to run before the clip is set.
    DrawBand(panel);
    DrawGrid(panel);
    DrawResonance(panel, quantity == Quantity::kMagnitude);
    // Set only now because Fill and DrawResonance both end by opening the whole window.
    canvas_.Clip(box);
    DrawPoints(quantity, panel);
    DrawCurve(quantity, panel, curve);
    DrawMarks(quantity, panel);
    canvas_.Unclip();
    // The frame on top of what the panel holds.
    canvas_.Line(box.left, box.top, box.right, box.top, kFrame);
    // The right and bottom edges lie one pixel beyond the clip area, so they show only after
    // Unclip.
    canvas_.Line(box.right, box.top, box.right, box.bottom, kFrame);
    canvas_.Line(box.right, box.bottom, box.left, box.bottom, kFrame);
    canvas_.Line(box.left, box.bottom, box.left, box.top, kFrame);
  }

  void DrawBand(const Panel& panel) {
    if (!trace_.band) return;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    // The shade runs from the lowest to the highest point in the band, found by a full scan
    // because the trace need not be sorted.
    for (std::size_t i = 0; i < trace_.frequency.size(); ++i) {
      if (!trace_.in_band[i]) continue;
      low = std::min(low, trace_.frequency[i]);
      high = std::max(high, trace_.frequency[i]);
    }
    if (!(low <= high)) return;
    // Limited to one pixel outside the box: a band wholly off the panel shrinks to a sliver there,
    // which Fill cuts away.
    const double x1 = std::clamp(panel.X(low), panel.box.left - 1, panel.box.right + 1);
    const double x2 = std::clamp(panel.X(high), panel.box.left - 1, panel.box.right + 1);
    // At least one pixel wide, so a band of a single point still shows.
    canvas_.Fill({std::floor(x1), panel.box.top, std::max(std::ceil(x2), std::floor(x1) + 1),
                  panel.box.bottom},
                 panel.box, kBandShade);
  }

  void DrawGrid(const Panel& panel) {
    // One row for each three font sizes of height: 240 pixels at size 12 ask for 6.
    const auto rows = std::max(2, static_cast<int>(Height(panel.box) / (font() * 3)));
    const Ticks ticks = TicksFor(panel.low, panel.high, rows);
    for (double v : ticks.values) {
      const double y = std::round(panel.Y(v));
      canvas_.Line(panel.box.left, y, panel.box.right, y, kGrid);
      canvas_.Text(panel.box.left - 6, y - line() / 2, TickLabel(v, ticks.decimals), font(), kBlack,
                   Canvas::Align::kRight);
    }
    for (double f : FrequencyTicks().values) {
      const double x = std::round(panel.X(f));
      canvas_.Line(x, panel.box.top, x, panel.box.bottom, kGrid);
    }
  }

  // FL as a line through the panel, the loaded bandwidth about it dashed.
  void DrawResonance(const Panel& panel, bool labelled) {
    if (!(trace_.FL > 0.0) || !(trace_.QL > 0.0)) return;
    // Half the bandwidth goes either side of FL: FL 5000 with a bandwidth of 5 puts the dashed
    // lines at 4997.5 and 5002.5.
    const double half = trace_.Bandwidth() / 2;
    canvas_.Clip(panel.box);
    const double x = panel.X(trace_.FL);
    canvas_.Line(x, panel.box.top, x, panel.box.bottom, kResonance);
    for (double f : {trace_.FL - half, trace_.FL + half}) {
      canvas_.DashedVertical(panel.X(f), panel.box.top, panel.box.bottom, kResonance);
    }
    if (labelled) {
      // The bandwidth as a bracket across the top, named when there is
      // room; FL named just below it, clear of a dip's markers.
      const double low = panel.X(trace_.FL - half);
      const double high = panel.X(trace_.FL + half);
      const double y = std::round(panel.box.top + line() + 6);
      canvas_.Line(low, y, high, y, kResonance);
      for (double end : {low, high}) canvas_.Line(end, y - 4, end, y + 4, kResonance);
      if (high - low > 8 * font()) {
        canvas_.Text(low + 4, panel.box.top + 3, "FL/QL", font(), kResonance);
      }
      canvas_.Text(x + 4, y + 4, "FL", font(), kResonance);
    }
    canvas_.Unclip();
  }

  // The fitted model at two frequencies per pixel column across the part of
  // the sweep in the span: pairs (x, value).
  std::vector<double> CurveSamples(Quantity quantity, const Panel& panel) const {
    std::vector<double> samples;
    if (!trace_.model || quantity == Quantity::kResidual || trace_.frequency.empty()) {
      return samples;
    }
    const auto [lowest, highest] =
        std::minmax_element(trace_.frequency.begin(), trace_.frequency.end());
    // Kept to the measured sweep, so the curve does not run on into the span's margins where there
    // is no data.
    const double low = std::max(span_.low, *lowest);
    const double high = std::min(span_.high, *highest);
    if (!(high >= low)) return samples;
    // A panel 600 pixels wide gives 1200 steps and, both ends included, 1201 samples.
    const int count = std::max(2, static_cast<int>(2 * Width(panel.box)));
    for (int k = 0; k <= count; ++k) {
      const double f = low + (high - low) * k / count;
      const std::complex<double> s = trace_.model(f);
      samples.push_back(panel.X(f));
      samples.push_back(quantity == Quantity::kMagnitude ? Decibels(s) : Degrees(s));
    }
    return samples;
  }

  void DrawCurve(Quantity quantity, const Panel& panel, const std::vector<double>& samples) {
    Polyline curve(canvas_, kFit);
    double previous = kNaN;
    for (std::size_t k = 0; k + 1 < samples.size(); k += 2) {
      const double v = samples[k + 1];
      // A wrap from 179 to -179 would otherwise draw a stroke down the whole panel. The NaN start
      // makes the first comparison false.
      if (quantity == Quantity::kPhase && std::abs(v - previous) > 180.0) curve.Break();
      previous = v;
      curve.Add(samples[k], panel.Y(v));
    }
  }

  void DrawPoints(Quantity quantity, const Panel& panel) {
    const std::size_t shown = visible_.end - visible_.begin;
    // Dots only when points lie more than 8 pixels apart on average: fewer than 75 of them in a
    // panel 600 wide.
    const bool dots = static_cast<double>(shown) < Width(panel.box) / 8;
    // Every point grey first when a band leaves some out; the band's over them.
    for (const bool band_only : {false, true}) {
      // Without a band the first pass has already drawn each point in the measured colour.
      if (band_only && !trace_.band) continue;
      const bool grey = trace_.band && !band_only;
      // Scoped to the pass, so the grey line is flushed before the band's line starts and stays
      // beneath it.
      Polyline line(canvas_, grey ? kOutside : kMeasured);
      double previous = kNaN;
      for (std::size_t k = visible_.begin; k < visible_.end; ++k) {
        const auto i = static_cast<std::size_t>(visible_.order[k]);
        if (band_only && !trace_.in_band[i]) continue;
        if (quantity == Quantity::kResidual && i >= trace_.fitted.size()) continue;
        const double v = ValueOf(quantity, trace_.measured[i],
                                 i < trace_.fitted.size() ? trace_.fitted[i] : 0.0);
        if (quantity == Quantity::kPhase && std::abs(v - previous) > 180.0) line.Break();
        previous = v;
        const double x = panel.X(trace_.frequency[i]);
        const double y = panel.Y(v);
        line.Add(x, y);
        if (dots && std::isfinite(y)) canvas_.Dot(x, y, 2.5, grey ? kOutside : kMeasured, true);
      }
    }
  }

  void DrawMarks(Quantity quantity, const Panel& panel) {
    const auto at = [&](int index, double& x, double& y) {
      // Turns away -1, the value for no point, and indices past the end of the trace.
      if (index < 0 || index >= trace_.size()) return false;
      const auto i = static_cast<std::size_t>(index);
      if (quantity == Quantity::kResidual && i >= trace_.fitted.size()) return false;
      x = panel.X(trace_.frequency[i]);
      y = panel.Y(
          ValueOf(quantity, trace_.measured[i], i < trace_.fitted.size() ? trace_.fitted[i] : 0.0));
      return std::isfinite(x) && std::isfinite(y);
    };
    int number = 1;
    for (int index : marks_.markers) {
      double x = 0;
      double y = 0;
      if (at(index, x, y)) {
        canvas_.Dot(x, y, 5, kMarker, false);
        // A second ring one pixel smaller thickens the first.
        canvas_.Dot(x, y, 4, kMarker, false);
        canvas_.Text(x + 6, y - line() - 2, std::to_string(number), font(), kMarker,
                     Canvas::Align::kLeft, true);
      }
      // Counts on even when a marker could not be drawn, so a label keeps to its place in the
      // list: if the second is out of range, the third still reads 3.
      ++number;
    }
    double x = 0;
    double y = 0;
    if (at(marks_.hovered, x, y)) canvas_.Dot(x, y, 6, kHovered, false);
  }

  Ticks FrequencyTicks() const {
    // As many labels as fit side by side with room between them.
    const double width = Width(layout_.residual);
    // Starts from one label per six font sizes and cuts the count to 70 percent until the labels
    // fit. At width 600 and size 12 it asks for 8; labels of 6 characters need about 67 pixels
    // each, so 8 ticks fit and 9 would send it round again with 5.
    int count = std::max(2, static_cast<int>(width / (font() * 6)));
    for (;;) {
      Ticks ticks = TicksFor(span_.low, span_.high, count);
      std::size_t longest = 0;
      for (double f : ticks.values) {
        longest = std::max(longest, TickLabel(f, ticks.decimals).size());
      }
      const double label = static_cast<double>(longest) * 0.6 * font() + 2.0 * font();
      // A count of 2 is accepted whatever its width, which ends the loop, as each cut lowers a
      // count of 3 or more.
      if (count <= 2 || static_cast<double>(ticks.values.size()) * label <= width) return ticks;
      count = static_cast<int>(count * 0.7);
    }
  }

  void DrawFrequencyAxis() {
    const PixelRect& box = layout_.residual;
    const Ticks ticks = FrequencyTicks();
    for (double f : ticks.values) {
      // Rounded as in DrawGrid, so the tick marks carry on the panels' grid lines.
      const double x = std::round(Panel{box, span_}.X(f));
      canvas_.Line(x, box.bottom, x, box.bottom + 4, kFrame);
      canvas_.Text(x, box.bottom + 5, TickLabel(f, ticks.decimals), font(), kBlack,
                   Canvas::Align::kCentre);
    }
    const std::string unit =
        trace_.frequency_unit.empty() ? "" : " (" + trace_.frequency_unit + ")";
    canvas_.Text((box.left + box.right) / 2, box.bottom + 5 + line(), "Frequency" + unit, font(),
                 kBlack, Canvas::Align::kCentre);
  }

  PlotWindow& window_;
  Canvas canvas_;
  const PortTrace& trace_;
  FrequencySpan span_;
  const FrequencyMarks& marks_;
  FrequencyLayout layout_;
  Visible visible_;
};

}  // namespace

FrequencySpan WholeSweep(const PortTrace& trace) {
  if (trace.frequency.empty()) return {};
  const auto [low, high] = std::minmax_element(trace.frequency.begin(), trace.frequency.end());
  double margin = (*high - *low) / 50;
  // A single frequency has no width to take a fiftieth of, so it gets a millionth of its size:
  // 5000 shows 4999.995 to 5000.005. This keeps the width above zero for Panel::X.
  if (!(margin > 0.0)) margin = std::max(std::abs(*low) * 1e-6, 1e-9);
  return {*low - margin, *high + margin};
}

FrequencySpan AroundResonance(const PortTrace& trace, double bandwidths) {
  const FrequencySpan whole = WholeSweep(trace);
  if (trace.Bandwidth() <= 0.0) return whole;
  // With FL 5000, a bandwidth of 5 and 3 bandwidths, this gives 4985 to 5015, which band points
  // further out then widen.
  double low = trace.FL - bandwidths * trace.Bandwidth();
  double high = trace.FL + bandwidths * trace.Bandwidth();
  if (trace.band) {
    for (std::size_t i = 0; i < trace.frequency.size(); ++i) {
      if (!trace.in_band[i]) continue;
      low = std::min(low, trace.frequency[i]);
      high = std::max(high, trace.frequency[i]);
    }
  }
  const FrequencySpan around{std::max(low, whole.low), std::min(high, whole.high)};
  // When FL lies outside the sweep, the two ranges may not overlap and the width comes out
  // negative; the whole sweep is shown instead.
  return around.Width() > 0.0 ? around : whole;
}

// The inverse of ColumnOf, and the same mapping as Panel::X, so a column reads back the frequency
// drawn there. Columns outside the panel extrapolate past the span.
double FrequencyLayout::FrequencyAt(const FrequencySpan& span, double x) const {
  return span.low + (x - residual.left) / Width(residual) * span.Width();
}

double FrequencyLayout::ColumnOf(const FrequencySpan& span, double f) const {
  return residual.left + (f - span.low) / span.Width() * Width(residual);
}

FrequencyLayout LayoutFrequencyView(int width, int height) {
  FrequencyLayout layout;
  // A height of 630 gives size 15; 900 would give 21 and is held at 20.
  layout.font_size = std::clamp(static_cast<int>(std::lround(height / 42.0)), 11, 20);
  const double font = layout.font_size;
  const double line = platform::kFontLineHeight * font;
  const double left = std::round(8 * 0.6 * font + 10);
  const double right = std::max(left + 10, width - 16.0);
  // Room for the two heading lines DrawHeading writes from row 4.
  const double top = std::round(4 + 2 * line + 6);
  const double caption = std::round(line + 4);
  // Room below the lowest panel for the tick labels and the axis title.
  const double bottom = std::round(2 * line + 12);
  const double room = std::max(30.0, height - top - bottom - 3 * caption);
  double y = top + caption;
  // Each call moves y down past the panel it returns and the next caption, so the calls must go
  // from top to bottom.
  const auto next = [&](double share) {
    const PixelRect box{left, y, right, std::round(y + room * share)};
    y = box.bottom + caption;
    return box;
  };
  layout.magnitude = next(0.4);
  layout.phase = next(0.3);
  layout.residual = next(0.3);
  return layout;
}

void DrawFrequencyView(PlotWindow& window, const PortTrace& trace, const FrequencySpan& span,
                       const FrequencyMarks& marks) {
  FrequencySpan shown = span;
  // An empty, reversed or NaN span would make Panel::X divide by zero or mirror the picture, so
  // the whole sweep stands in for it.
  if (!(shown.Width() > 0.0) || !std::isfinite(shown.Width())) shown = WholeSweep(trace);
  FrequencyPicture(window, trace, shown, marks).Draw();
}

int NearestPointInFrequency(const PortTrace& trace, double f) {
  int nearest = -1;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < trace.frequency.size(); ++i) {
    const double distance = std::abs(trace.frequency[i] - f);
    // Strictly less, so the earlier of two equally near points wins and a NaN distance is passed
    // over.
    if (distance < best) {
      best = distance;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

std::string QuantityName(const PortTrace& trace) {
  if (!trace.quantity.empty()) return trace.quantity;
  return trace.port == 2 ? "S22" : "S11";
}

std::string ReadableFrequency(double value, const std::string& unit) {
  struct Unit {
    const char* name;
    double hertz;
  };
  constexpr Unit kUnits[] = {{"HZ", 1.0}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}};
  constexpr Unit kShown[] = {{"GHz", 1e9}, {"MHz", 1e6}, {"kHz", 1e3}, {"Hz", 1.0}};
  std::string upper = unit;
  // The cast to unsigned char is required: std::toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto found = std::find_if(std::begin(kUnits), std::end(kUnits),
                                  [&upper](const Unit& u) { return upper == u.name; });
  if (found == std::end(kUnits)) {
    return Printf("%.*g", value, 4) + (unit.empty() ? "" : " " + unit);
  }
  const double hertz = value * found->hertz;
  // Goes from the largest unit down and stops at the first that gives at least 1: 0.02831 MHz is
  // 28310 Hz and reads "28.31 kHz". Hz takes whatever is left, zero included.
  for (const Unit& shown : kShown) {
    if (std::abs(hertz) >= shown.hertz || shown.hertz == 1.0) {
      return Printf("%.*g", hertz / shown.hertz, 4) + " " + shown.name;
    }
  }
  return {};
}

}  // namespace velor
