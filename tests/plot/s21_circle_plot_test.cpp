// The polar chart of a transmission or notch fit: the whole fitted circle in
// view and the report block within its own column, whatever the circle's
// size and however long the lines.

#include "plot/s21_circle_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/null_platform.h"
#include "platform/plot_window.h"

namespace velor {
namespace {

using platform::DisplayItem;

// Keeps the last plot window it drew.
class KeepingPlatform : public platform::NullPlatform {
 public:
  KeepingPlatform() : NullPlatform(Keep()) {}
  std::vector<DisplayItem> items;
  void Close() { CloseWindow(); }

 protected:
  void WindowClosed(const platform::PlotWindow& window) override { items = window.items(); }

 private:
  static Options Keep() {
    Options options;
    options.keep_plots = true;
    return options;
  }
};

// The environment's phase and delay are 0: the sweep is as the chart draws it.
S21Fit Notch(double diameter, double phi) {
  S21Fit fit;
  fit.kind = ResonanceKind::kNotch;
  fit.phase.value = 0.0;
  fit.delay.value = 0.0;
  fit.loaded_q.value = 5000.0;
  fit.resonance.value = 5.0;
  fit.mismatch_angle.value = phi;
  fit.diameter.value = diameter;
  fit.coupling_q_abs.value = 5000.0 / diameter;
  fit.amplitude.value = 1.0;
  return fit;
}

// A transmission resonator peaking at |S21| = `peak`.
S21Fit Transmission(double peak) {
  S21Fit fit;
  fit.kind = ResonanceKind::kTransmission;
  fit.phase.value = 0.0;
  fit.delay.value = 0.0;
  fit.loaded_q.value = 5000.0;
  fit.resonance.value = 5.0;
  fit.amplitude.value = peak;
  return fit;
}

struct ChartCase {
  ResonanceKind kind;
  double diameter;  // notch: QL/|Qc^|; transmission: the peak |S21|
  double phi;
  friend std::ostream& operator<<(std::ostream& out, const ChartCase& c) {
    return out << (c.kind == ResonanceKind::kNotch ? "notch" : "transmission") << ", diameter "
               << c.diameter << ", phi " << c.phi;
  }
};

class S21CirclePlot : public testing::TestWithParam<ChartCase> {};

TEST_P(S21CirclePlot, TheCircleIsInViewAndTheTextKeepsToItsColumn) {
  const ChartCase& c = GetParam();
  const S21Fit fit =
      c.kind == ResonanceKind::kNotch ? Notch(c.diameter, c.phi) : Transmission(c.diameter);
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
  for (int i = 0; i < 201; ++i) {
    f.push_back(4.998 + 0.004 * i / 200.0);
    s21.push_back(FittedS21(fit, f.back()));
  }
  const std::vector<std::string> lines = {
      " NOTCH RESONATOR (S21 PAST A SIDE-COUPLED RESONATOR)",
      " DATA FILE: /a/folder/whose/name/is/long/enough/to/cross/the/chart/sweep.s2p",
      " WARNING (NOTCH FIT): THE RESIDUALS (0.0005911) ARE 15.15 TIMES THE NOISE (3.902E-05): "
      "THE MODEL DOES NOT FIT (A BACKGROUND THAT IS NOT FLAT, A SECOND RESONANCE)"};
  KeepingPlatform platform;
  DrawS21Circle(platform, 1, fit, f, s21, lines);
  platform.Close();

  // The chart is the square on the right of the 1600 x 900 window's view
  // area (50 to 1550 by 50 to 850).
  const double chart_left = 1550.0 - 800.0;
  int circle = 0;
  double circle_left = 1600.0;
  double circle_right = 0.0;
  int dots = 0;
  std::string texts;
  for (const DisplayItem& item : platform.items) {
    if (item.kind == DisplayItem::Kind::kLine && item.colour == 0x0000C0) {
      ++circle;
      circle_left = std::min({circle_left, item.x1, item.x2});
      circle_right = std::max({circle_right, item.x1, item.x2});
      for (double x : {item.x1, item.x2}) EXPECT_GE(x, chart_left - 1.0);
      for (double x : {item.x1, item.x2}) EXPECT_LE(x, 1551.0);
      for (double y : {item.y1, item.y2}) EXPECT_GE(y, 49.0);
      for (double y : {item.y1, item.y2}) EXPECT_LE(y, 851.0);
    }
    // Every point a dot, which a zoomed view keeps small.
    if (item.kind == DisplayItem::Kind::kFilledEllipse && item.colour == 0xC00000) {
      ++dots;
      EXPECT_LE(item.x2 - item.x1, 8.0);
    }
    if (item.kind == DisplayItem::Kind::kText && item.x1 < chart_left) {
      EXPECT_LE(item.x2, chart_left) << item.text;
      texts += item.text;
    }
  }
  EXPECT_GT(circle, 100);
  // However small, the circle is drawn large enough to read.
  EXPECT_GT(circle_right - circle_left, 800.0 * 0.15);
  EXPECT_EQ(dots, static_cast<int>(f.size()));
  // Nothing of the block is lost to the breaks.
  std::string words;
  for (const std::string& line : lines) words += line;
  const auto squeezed = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  EXPECT_EQ(squeezed(texts), squeezed(words));
}

INSTANTIATE_TEST_SUITE_P(
    Circles, S21CirclePlot,
    testing::Values(ChartCase{ResonanceKind::kNotch, 0.5, 0.0},   // within |S21| = 1
                    ChartCase{ResonanceKind::kNotch, 1.5, 0.97},  // a large mismatch
                    ChartCase{ResonanceKind::kNotch, 9.0, -0.5},
                    ChartCase{ResonanceKind::kTransmission, 0.5, 0.0},
                    ChartCase{ResonanceKind::kTransmission, 0.0105, 0.0}));  // weak

// A file's heading of columns reaches the block whole, in the note on how
// its columns were read. One of two mebibytes keeps to the column with
// nothing lost, and is broken in time in proportion to its length: a
// breaker that measures the rest of the line again for each line it breaks
// off runs for many minutes, past the test's time limit.
TEST(S21CirclePlotText, AHeadingOfMebibytesIsBrokenIntoTheColumnWhole) {
  std::string note = " columns read as f, Re, Im (heading 'freq re im";
  for (int i = 0; note.size() < (2u << 20); ++i) note += " w\u00f6rd" + std::to_string(i);
  note += " " + std::string(5000, 'x') + "')";
  const std::vector<double> f = {4.999, 5.0, 5.001};
  const std::vector<std::complex<double>> s21(3, {1.0, 0.0});
  KeepingPlatform platform;
  DrawS21Circle(platform, 1, Notch(0.5, 0.0), f, s21, {note});
  platform.Close();

  const double chart_left = 1550.0 - 800.0;
  std::string texts;
  int beyond = 0;
  for (const DisplayItem& item : platform.items) {
    if (item.kind != DisplayItem::Kind::kText || item.x1 >= chart_left) continue;
    beyond += item.x2 > chart_left ? 1 : 0;
    texts += item.text;
  }
  EXPECT_EQ(beyond, 0);
  std::erase(texts, ' ');
  std::erase(note, ' ');
  EXPECT_EQ(texts, note);
}

// A platform that keeps no plot windows reports a window of no size; the
// chart is drawn into nothing and the call returns.
TEST(S21CirclePlotNowhere, AWindowOfNoSizeTakesTheBlockWhole) {
  platform::NullPlatform platform;
  const std::vector<double> f = {4.999, 5.0, 5.001};
  const std::vector<std::complex<double>> s21(3, {1.0, 0.0});
  DrawS21Circle(platform, 1, Notch(0.5, 0.0), f, s21, {" A LINE LONG ENOUGH TO BREAK"});
  SUCCEED();
}

}  // namespace
}  // namespace velor
