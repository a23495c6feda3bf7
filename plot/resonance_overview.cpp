/*
 * Draws a sweep as one chart by thinning the points to columns, scaling the axes to them and
 * painting in layers. ColumnsOf reduces both the measured values and the search's line to low and
 * high dB per column, and DrawColumns strokes either in the colour set beforehand. The trace's
 * extremes fix the world coordinates, so they must be known before anything is drawn. Grid and
 * labels go down first, then trace, line and resonance marks, each over the last.
 */
#include "plot/resonance_overview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "plot/grid_step.h"
#include "text/c_number_text.h"

namespace velor {
namespace {

constexpr int kColumns = 1500;                  // columns of the trace, at most
constexpr std::uint32_t kTrace = 0xB44600;      // blue (0xBBGGRR)
constexpr std::uint32_t kLine = 0x0078E6;       // orange: the line taken out
constexpr std::uint32_t kResonance = 0x1E1EDC;  // red: the resonances found
constexpr std::uint32_t kGrid = 0xD0D0D0;
constexpr std::uint32_t kText = 0x000000;

// The floor of 1e-12 turns a value of zero into -240 dB instead of minus infinity, which would
// spoil the scale.
double Db(std::complex<double> z) { return 20.0 * std::log10(std::max(std::abs(z), 1e-12)); }

// The lowest and highest of each column's points, in dB.
struct Column {
  double f = 0.0;
  double low = 0.0;
  double high = 0.0;
};

// Rounding the points per column up keeps the count within kColumns: 4000 points give 3 per column
// and 1334 columns, the last holding a single point. Each column stands at the midpoint of its
// first and last frequency. A count of zero gives no columns.
template <typename Value>
std::vector<Column> ColumnsOf(std::span<const double> f, std::size_t count, Value value) {
  std::vector<Column> columns;
  const std::size_t per = std::max<std::size_t>(1, (count + kColumns - 1) / kColumns);
  for (std::size_t start = 0; start < count; start += per) {
    const std::size_t end = std::min(count, start + per);
    Column c{0.5 * (f[start] + f[end - 1]), value(start), value(start)};
    for (std::size_t i = start + 1; i < end; ++i) {
      c.low = std::min(c.low, value(i));
      c.high = std::max(c.high, value(i));
    }
    columns.push_back(c);
  }
  return columns;
}

// Joins the columns' highs and drops a stroke to each low; the pen then returns to the high, where
// the next segment must start.
void DrawColumns(platform::Platform& platform, const std::vector<Column>& columns) {
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Column& c = columns[k];
    if (k == 0) {
      platform.MovePen(c.f, c.high);
    } else {
      platform.DrawLineTo(c.f, c.high);
    }
    if (c.low != c.high) {
      platform.DrawLineTo(c.f, c.low);
      platform.MovePen(c.f, c.high);
    }
  }
}

}  // namespace

void DrawResonanceOverview(platform::Platform& platform, int unit, std::span<const double> f,
                           std::span<const std::complex<double>> s21, const ResonanceSearch& search,
                           const std::vector<S21Record>& records) {
  platform.OpenChildWindow(unit);
  platform::WindowConfig config;
  config.title = "PLOT " + std::to_string(unit) + " RESONANCES";
  platform.ConfigureWindow(config);
  platform.QueryWindow(config);
  platform.SetBackColour(0xFFFFFF);
  platform.ClearWindow(0);
  // An empty sweep leaves a cleared, titled window; the front() calls below need at least one
  // point.
  if (f.empty()) return;
  const int w = config.pixel_width;
  const int h = config.pixel_height;
  platform.SetViewArea(80, 40, static_cast<std::int16_t>(w - 30),
                       static_cast<std::int16_t>(h - 60));

  const std::vector<Column> trace =
      ColumnsOf(f, f.size(), [&](std::size_t i) { return Db(s21[i]); });
  // The line's values count from search.first, so the frequencies are shifted by the same offset.
  const std::vector<Column> line = ColumnsOf(f.subspan(search.first), search.line.size(),
                                             [&](std::size_t i) { return Db(search.line[i]); });
  double low = trace.front().low;
  double high = trace.front().high;
  for (const Column& c : trace) {
    low = std::min(low, c.low);
    high = std::max(high, c.high);
  }
  const double f_low = f.front();
  // A single point gets a span of one unit, so that the frequency scale and grid step don't become
  // zero.
  const double f_high = f.size() > 1 ? f.back() : f.front() + 1.0;
  // At least 0.5 dB, so a flat trace still has height; a 40 dB range gets 3.2 above and 1.6 below.
  const double room = std::max(0.08 * (high - low), 0.5);
  const double top = high + room;
  const double bottom = low - 0.5 * room;
  // The chart within margins for the labels: 80 pixels left, 30 right, 40
  // above and 60 below.
  const double pixel_f = (f_high - f_low) / std::max(1, w - 110);
  const double pixel_db = (top - bottom) / std::max(1, h - 100);
  platform.SetWorldCoords(true, f_low - 80 * pixel_f, top + 40 * pixel_db, f_high + 30 * pixel_f,
                          bottom - 60 * pixel_db);

  // The grid and its labels.
  platform.LoadFontList();
  platform.PickFont("t'arial'h12");
  const double f_step = GridStep((f_high - f_low) / 8.0);
  const double db_step = GridStep((top - bottom) / 6.0);
  // Starts at the first multiple of the step inside the chart: from 4.93 with step 0.02, at 4.94.
  for (double x = std::ceil(f_low / f_step) * f_step; x <= f_high; x += f_step) {
    platform.SetDrawColour(kGrid);
    platform.MovePen(x, bottom);
    platform.DrawLineTo(x, top);
    platform.SetDrawColour(kText);
    platform.MovePen(x - 30 * pixel_f, bottom - 8 * pixel_db);
    platform.DrawTextAt(text::GeneralText(x, 6));
  }
  for (double y = std::ceil(bottom / db_step) * db_step; y <= top; y += db_step) {
    platform.SetDrawColour(kGrid);
    platform.MovePen(f_low, y);
    platform.DrawLineTo(f_high, y);
    platform.SetDrawColour(kText);
    platform.MovePen(f_low - 70 * pixel_f, y + 6 * pixel_db);
    platform.DrawTextAt(text::GeneralText(y, 4));
  }
  platform.MovePen(f_low - 70 * pixel_f, top + 24 * pixel_db);
  platform.DrawTextAt("|S21| dB: " + std::to_string(records.size()) +
                      " resonances found; the line taken out in orange");

  platform.SetDrawColour(kTrace);
  DrawColumns(platform, trace);
  platform.SetDrawColour(kLine);
  DrawColumns(platform, line);

  // Each resonance: a tick from above the trace down to its dip, and its
  // number above.
  platform.SetDrawColour(kResonance);
  // Records and found resonances are paired by index, so the loop ends with the shorter list.
  for (std::size_t k = 0; k < records.size() && k < search.found.size(); ++k) {
    const FoundResonance& found = search.found[k];
    // The fitted frequency when there is a fit, otherwise that of the data point at the centre.
    // The tick's lower end takes its height from that data point in both cases.
    const double fr = records[k].fit ? records[k].fit->resonance.value : f[found.centre];
    const double tip = high + 0.2 * room;
    platform.MovePen(fr, tip);
    platform.DrawLineTo(fr, Db(s21[found.centre]));
    // Without a place, the number is the position in the list, counted from 1.
    const int number = records[k].place ? records[k].place->index : static_cast<int>(k) + 1;
    platform.MovePen(fr - 4 * pixel_f, tip + 16 * pixel_db);
    platform.DrawTextAt(std::to_string(number));
  }
}

}  // namespace velor
