// The polar chart of a notch fit: a circle that reaches far past |S21| = 1
// is drawn whole, and the report beside the chart stays clear of it.

#include "plot/s21_circle_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/null_platform.h"
#include "platform/plot_window.h"

namespace velor {
namespace {

using platform::DisplayItem;
using platform::PlotWindow;

// Keeps the plot window it drew.
class KeptPlot final : public platform::NullPlatform {
 public:
  KeptPlot() : NullPlatform(Drawing()) {}
  PlotWindow Take() {
    CloseWindow();
    return *kept_;
  }

 protected:
  void WindowClosed(const PlotWindow& window) override { kept_ = window; }

 private:
  static Options Drawing() {
    Options options;
    options.keep_plots = true;
    return options;
  }
  std::optional<PlotWindow> kept_;
};

TEST(S21CirclePlot, AWideNotchCircleIsDrawnWholeWithTheTextBesideIt) {
  // QL/|Qc| = 1.5 at a mismatch of 1 rad: the circle reaches |S21| = 1.6.
  S21Fit fit;
  fit.kind = ResonanceKind::kNotch;
  fit.resonance.value = 6.0;
  fit.loaded_q.value = 45000.0;
  fit.coupling_q_abs.value = 30000.0;
  fit.mismatch_angle.value = 1.0;
  fit.amplitude.value = 0.04;
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
  for (int i = -100; i <= 100; ++i) {
    f.push_back(6.0 * (1.0 + i * 2e-6));
    s21.push_back(FittedS21(fit, f.back()));
  }
  const std::vector<std::string> lines = {
      " NOTCH RESONATOR (S21 PAST A SIDE-COUPLED RESONATOR)",
      " WARNING (NOTCH FIT): THE RESIDUALS (0.0005911) ARE 15.15 TIMES THE NOISE (3.902E-05): "
      "THE MODEL DOES NOT FIT (A BACKGROUND THAT IS NOT FLAT, A SECOND RESONANCE, A RESONANCE "
      "THAT MOVED DURING THE SWEEP?)"};
  KeptPlot platform;
  DrawS21Circle(platform, 1, fit, f, s21, lines);
  const PlotWindow window = platform.Take();

  int dots = 0;
  int texts = 0;
  double chart_left = std::numeric_limits<double>::infinity();
  double text_right = -chart_left;
  const platform::PixelRect view = window.view_area();
  for (const DisplayItem& item : window.items()) {
    if (item.kind == DisplayItem::Kind::kFilledEllipse) {
      ++dots;
      EXPECT_TRUE(item.x1 >= view.left && item.x2 <= view.right && item.y1 >= view.top &&
                  item.y2 <= view.bottom)
          << "a point outside the chart at " << item.x1 << ", " << item.y1;
    }
    if (item.kind == DisplayItem::Kind::kLine && item.colour == 0xB0B0B0) {
      chart_left = std::min({chart_left, item.x1, item.x2});
    }
    if (item.kind == DisplayItem::Kind::kText) {
      ++texts;
      text_right = std::max(text_right, item.x2);
    }
  }
  EXPECT_EQ(dots, static_cast<int>(f.size()));
  EXPECT_GT(texts, 2);  // the warning over more than one line
  EXPECT_LT(text_right, chart_left);
}

}  // namespace
}  // namespace velor
