// The view of a port against frequency: |S| in dB, phase and the residual
// |data - fit|, with the fit of the reading used, the fit band, FL and the
// loaded bandwidth, drawn into a plot window's display list.

#include "plot/frequency_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/fitted_model.h"
#include "platform/plot_window.h"
#include "s21/s21_trace.h"

namespace velor {
namespace {

using platform::DisplayItem;
using platform::PixelRect;
using platform::PlotWindow;
namespace colours = frequency_colours;

constexpr double kFL = 5.0;  // GHz
constexpr double kQL = 1000.0;

// A resonance of loaded Q 1000 at 5 GHz, read by a refined reading, measured
// exactly on `points` frequencies from 4.99 to 5.01 GHz; the points within
// `band` GHz of FL form the fit band when `band` is above 0.
PortTrace Resonance(int points, double band = 0.0) {
  FittedModel fitted;
  fitted.reading = true;
  fitted.model.fref = kFL;
  fitted.model.SD = {-0.9, 0.0};  // the dip in |S| at FL
  fitted.model.B = {0.7, 0.0};
  fitted.model.g = kQL;
  PortTrace trace;
  trace.plot_number = 10;
  trace.port = 1;
  trace.frequency_unit = "GHZ";
  trace.reading = "FIT BAND, REFINED FIT";
  trace.model = [fitted](double f) { return fitted.At(f); };
  trace.FL = kFL;
  trace.QL = kQL;
  trace.band = band > 0.0;
  for (int i = 0; i < points; ++i) {
    const double f = 4.99 + 0.02 * i / (points - 1);
    trace.frequency.push_back(f);
    trace.measured.push_back(fitted.At(f));
    trace.fitted.push_back(fitted.At(f));
    trace.in_band.push_back(band <= 0.0 || std::abs(f - kFL) <= band);
  }
  return trace;
}

bool Inside(const PixelRect& clip, const PixelRect& box) {
  return clip.left >= box.left - 0.5 && clip.right <= box.right + 0.5 &&
         clip.top >= box.top - 0.5 && clip.bottom <= box.bottom + 0.5;
}

// The lines of one colour drawn in one panel.
std::vector<DisplayItem> Lines(const PlotWindow& window, std::uint32_t colour,
                               const PixelRect& panel) {
  std::vector<DisplayItem> found;
  for (const DisplayItem& item : window.items()) {
    if (item.kind == DisplayItem::Kind::kLine && item.colour == colour &&
        Inside(item.clip, panel)) {
      found.push_back(item);
    }
  }
  return found;
}

struct Extent {
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
  // The column of the top-most and the bottom-most point.
  double top_x = 0;
  double bottom_x = 0;
};

Extent ExtentOf(const std::vector<DisplayItem>& lines) {
  Extent e;
  for (const DisplayItem& line : lines) {
    for (const auto& [x, y] : {std::pair{line.x1, line.y1}, std::pair{line.x2, line.y2}}) {
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      if (y < e.top) {
        e.top = y;
        e.top_x = x;
      }
      if (y > e.bottom) {
        e.bottom = y;
        e.bottom_x = x;
      }
    }
  }
  return e;
}

TEST(FrequencyView, TheReadingsFitIsDrawnOverTheDataWithTheBandShadedAndFLMarked) {
  const PortTrace trace = Resonance(401, 0.002);
  PlotWindow window(10, 1600, 900);
  const FrequencySpan span = WholeSweep(trace);
  DrawFrequencyView(window, trace, span);
  const FrequencyLayout layout = LayoutFrequencyView(1600, 900);
  const double band_low = layout.ColumnOf(span, kFL - 0.002);
  const double band_high = layout.ColumnOf(span, kFL + 0.002);

  const PixelRect panels[] = {layout.magnitude, layout.phase, layout.residual};
  for (const PixelRect& panel : panels) {
    SCOPED_TRACE(panel.top);
    // The band shaded across its own columns, within the panel.
    int shades = 0;
    for (const DisplayItem& item : window.items()) {
      if (item.kind != DisplayItem::Kind::kClear || item.colour != colours::kBandShade) continue;
      if (!Inside(item.clip, panel)) continue;
      ++shades;
      EXPECT_NEAR(item.x1, band_low, 1.0);
      EXPECT_NEAR(item.x2, band_high, 1.0);
    }
    EXPECT_EQ(shades, 1);
    // The band's points in colour, all others grey only.
    const Extent measured = ExtentOf(Lines(window, colours::kMeasured, panel));
    EXPECT_NEAR(measured.left, band_low, 1.0);
    EXPECT_NEAR(measured.right, band_high, 1.0);
    const Extent outside = ExtentOf(Lines(window, colours::kOutside, panel));
    EXPECT_NEAR(outside.left, layout.ColumnOf(span, 4.99), 1.0);
    EXPECT_NEAR(outside.right, layout.ColumnOf(span, 5.01), 1.0);
    // FL as a line through the panel.
    bool fl = false;
    for (const DisplayItem& line : Lines(window, colours::kResonance, panel)) {
      fl = fl || (std::abs(line.x1 - layout.ColumnOf(span, kFL)) < 1.0 && line.x1 == line.x2 &&
                  line.y2 - line.y1 > (panel.bottom - panel.top) * 0.9);
    }
    EXPECT_TRUE(fl);
  }
  // The fit as a curve over |S| and phase; the residual has none.
  EXPECT_FALSE(Lines(window, colours::kFit, layout.magnitude).empty());
  EXPECT_FALSE(Lines(window, colours::kFit, layout.phase).empty());
  EXPECT_TRUE(Lines(window, colours::kFit, layout.residual).empty());
  // The dip at FL is the lowest point of the measured |S|.
  const Extent dip = ExtentOf(Lines(window, colours::kMeasured, layout.magnitude));
  EXPECT_NEAR(dip.bottom_x, layout.ColumnOf(span, kFL), 2.0);
  // The heading names the reading and the bandwidth.
  std::string texts;
  for (const DisplayItem& item : window.items()) texts += item.text + "|";
  EXPECT_NE(texts.find("|FIT BAND, REFINED FIT|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("loaded bandwidth FL/QL = 5 MHz"), std::string::npos) << texts;
}

// A notch fit's view shows its points as its polar chart does, the
// environment divided out, with the fitted resonator drawn as a curve, and
// says S21 wherever a port's view says S11.
TEST(FrequencyView, AnS21FitIsDrawnAsACurveAndNamedS21) {
  S21Fit fit;
  fit.kind = ResonanceKind::kNotch;
  fit.loaded_q.value = kQL;
  fit.resonance.value = kFL;
  fit.coupling_q_abs.value = 2 * kQL;  // a dip to half the off-resonant S21
  fit.mismatch_angle.value = 0.0;
  fit.amplitude.value = 0.3;
  fit.phase.value = 1.0;
  fit.delay.value = 40.0;  // turns of the phase across the sweep
  S21Record record;
  record.plot_number = 1;
  record.frequency_unit = "GHz";
  record.fit = fit;
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
  for (int i = 0; i < 40; ++i) {
    f.push_back(4.99 + 0.02 * i / 39);
    s21.push_back(FittedS21(fit, f.back()));
  }
  const PortTrace trace = S21TraceOf(record, {f, s21, {}, {}});
  PlotWindow window(1, 1600, 900);
  const FrequencySpan span = WholeSweep(trace);
  DrawFrequencyView(window, trace, span);
  const FrequencyLayout layout = LayoutFrequencyView(1600, 900);

  // The curve is drawn between the 40 points too: its lowest point, at FL,
  // lies between two of them.
  const std::vector<DisplayItem> curve = Lines(window, colours::kFit, layout.magnitude);
  EXPECT_GT(curve.size(), 400u);
  EXPECT_NEAR(ExtentOf(curve).bottom_x, layout.ColumnOf(span, kFL), 2.0);
  EXPECT_FALSE(Lines(window, colours::kFit, layout.phase).empty());
  std::string texts;
  for (const DisplayItem& item : window.items()) texts += item.text + "|";
  for (const char* said : {"|S21| (dB)|", "|Phase of S21 (deg)|", "|NOTCH FIT|", "|0|", "|-6|"}) {
    EXPECT_NE(texts.find(said), std::string::npos) << said << " in " << texts;
  }
  EXPECT_EQ(texts.find("S11"), std::string::npos) << texts;
}

TEST(FrequencyView, ADenseSweepKeepsItsExtremesInFewStrokes) {
  PortTrace trace = Resonance(10001);
  // One point far off the fit, away from the resonance.
  trace.measured[3000] += std::complex<double>(0.05, 0.0);
  PlotWindow window(10, 1600, 900);
  const FrequencySpan span = WholeSweep(trace);
  DrawFrequencyView(window, trace, span);
  const FrequencyLayout layout = LayoutFrequencyView(1600, 900);
  const double width = layout.residual.right - layout.residual.left;
  for (const PixelRect& panel : {layout.magnitude, layout.phase, layout.residual}) {
    EXPECT_LT(Lines(window, colours::kMeasured, panel).size(), 3 * width);
  }
  // The lone point is the residual's peak, at its own column, at the top.
  const Extent residual = ExtentOf(Lines(window, colours::kMeasured, layout.residual));
  EXPECT_NEAR(residual.top_x, layout.ColumnOf(span, trace.frequency[3000]), 1.0);
  EXPECT_LT(residual.top,
            layout.residual.top + (layout.residual.bottom - layout.residual.top) * 0.15);
  // The dip, though one point among ten thousand, is still drawn.
  const Extent magnitude = ExtentOf(Lines(window, colours::kMeasured, layout.magnitude));
  EXPECT_NEAR(magnitude.bottom_x, layout.ColumnOf(span, kFL), 1.0);
}

TEST(FrequencyView, AZoomedSpanIsScaledToWhatItShowsWithItsOwnTicks) {
  const PortTrace trace = Resonance(2001);
  PlotWindow window(10, 800, 450);
  const FrequencySpan span{kFL - 0.0004, kFL + 0.0004};
  DrawFrequencyView(window, trace, span);
  const FrequencyLayout layout = LayoutFrequencyView(800, 450);
  // |S| fills most of its panel's height, though the span shows little of
  // the sweep's range of |S|.
  const Extent magnitude = ExtentOf(Lines(window, colours::kMeasured, layout.magnitude));
  EXPECT_GT(magnitude.bottom - magnitude.top,
            (layout.magnitude.bottom - layout.magnitude.top) * 0.6);
  // The frequency labels below the panels: distinct, rising, in the span.
  std::vector<double> labels;
  for (const DisplayItem& item : window.items()) {
    if (item.kind != DisplayItem::Kind::kText || item.y1 < layout.residual.bottom) continue;
    if (item.text.find("Frequency") != std::string::npos) {
      EXPECT_EQ(item.text, "Frequency (GHZ)");
      continue;
    }
    labels.push_back(std::stod(item.text));
  }
  ASSERT_GE(labels.size(), 3u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GE(labels[i], span.low);
    EXPECT_LE(labels[i], span.high);
    if (i > 0) {
      EXPECT_GT(labels[i], labels[i - 1]);
    }
  }
}

TEST(FrequencyView, WithoutPointsOrWithoutAFitItSaysSo) {
  PlotWindow window(10, 800, 450);
  DrawFrequencyView(window, PortTrace{}, FrequencySpan{});
  std::string texts;
  for (const DisplayItem& item : window.items()) texts += item.text + "|";
  EXPECT_NE(texts.find("No measured points to show."), std::string::npos);

  PortTrace unfitted = Resonance(51);
  unfitted.model = nullptr;
  unfitted.fitted.clear();
  unfitted.FL = unfitted.QL = 0.0;
  unfitted.reading.clear();
  DrawFrequencyView(window, unfitted, WholeSweep(unfitted));
  const FrequencyLayout layout = LayoutFrequencyView(800, 450);
  EXPECT_FALSE(Lines(window, colours::kMeasured, layout.magnitude).empty());
  EXPECT_TRUE(Lines(window, colours::kFit, layout.magnitude).empty());
  EXPECT_TRUE(Lines(window, colours::kMeasured, layout.residual).empty());
  texts.clear();
  for (const DisplayItem& item : window.items()) texts += item.text + "|";
  EXPECT_NE(texts.find("|No fit|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("|CLASSIC FIT|"), std::string::npos) << texts;
}

TEST(FrequencyView, MarkersAreNumberedRingsOnEveryPanel) {
  const PortTrace trace = Resonance(201);
  PlotWindow window(10, 1600, 900);
  const FrequencySpan span = WholeSweep(trace);
  DrawFrequencyView(window, trace, span, FrequencyMarks{{150, 40}, -1});
  const FrequencyLayout layout = LayoutFrequencyView(1600, 900);
  int rings = 0;
  std::vector<std::string> numbers;
  for (const DisplayItem& item : window.items()) {
    if (item.colour != colours::kMarker) continue;
    if (item.kind == DisplayItem::Kind::kText) numbers.push_back(item.text);
    if (item.kind != DisplayItem::Kind::kEllipse) continue;
    ++rings;
    const double x = (item.x1 + item.x2) / 2;
    const bool at_a_marker = std::abs(x - layout.ColumnOf(span, trace.frequency[150])) < 1 ||
                             std::abs(x - layout.ColumnOf(span, trace.frequency[40])) < 1;
    EXPECT_TRUE(at_a_marker) << x;
  }
  EXPECT_EQ(rings, 2 * 2 * 3);  // two rings per marker and panel
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "1", "2", "1", "2"}));
}

TEST(FrequencyView, SpansForTheWholeSweepAndTheResonance) {
  const PortTrace plain = Resonance(201);
  const PortTrace banded = Resonance(201, 0.00805);
  PortTrace unfitted = Resonance(201);
  unfitted.FL = unfitted.QL = 0.0;
  struct Case {
    const char* name;
    FrequencySpan span;
    double low;
    double high;
  };
  const Case cases[] = {
      {"whole sweep, a fiftieth either side", WholeSweep(plain), 4.9896, 5.0104},
      {"three bandwidths about FL", AroundResonance(plain), 4.985, 5.015},
      {"one bandwidth about FL", AroundResonance(plain, 1.0), 4.995, 5.005},
      {"the band, when wider", AroundResonance(banded, 1.0), 4.992, 5.008},
      {"no fit: the whole sweep", AroundResonance(unfitted), 4.9896, 5.0104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.span.low, std::max(c.low, 4.9896), 1e-9);
    EXPECT_NEAR(c.span.high, std::min(c.high, 5.0104), 1e-9);
  }
  EXPECT_EQ(NearestPointInFrequency(plain, 4.99 + 0.0001 * 37 + 0.00004), 37);
  EXPECT_EQ(NearestPointInFrequency(PortTrace{}, 5.0), -1);
}

TEST(FrequencyView, BandwidthsAreWrittenInTheirOwnUnit) {
  struct Case {
    double value;
    const char* unit;
    const char* text;
  };
  const Case cases[] = {
      {2.794e-5, "GHZ", "27.94 kHz"},
      {28000, "HZ", "28 kHz"},
      {1.5, "MHZ", "1.5 MHz"},
      {0.5, "HZ", "0.5 Hz"},
      {12.5, "ghz", "12.5 GHz"},
      {3, "FURLONG", "3 FURLONG"},
      {0.25, "", "0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadableFrequency(c.value, c.unit), c.text);
  }
}

}  // namespace
}  // namespace velor
