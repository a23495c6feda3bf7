#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/platform.h"

namespace velor::platform {

// A pixel rectangle of a window, left/top inclusive, right/bottom exclusive.
struct PixelRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// One recorded drawing operation, already mapped to window pixels (origin at
// the window's top-left corner, y growing downwards) and carrying the clip
// rectangle in force when it was drawn.
struct DisplayItem {
  enum class Kind { kClear, kLine, kEllipse, kFilledEllipse, kText };
  Kind kind = Kind::kLine;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  // kLine: from (x1, y1) to (x2, y2); kEllipse/kFilledEllipse: the bounding
  // box; kText: top-left corner at (x1, y1); kClear: the whole window.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  PixelRect clip;
  std::string text;      // kText only
  std::string typeface;  // kText only, as picked ("arial")
  int font_height = 0;   // kText only, pixels
  bool bold = false;     // kText only
};

// One plot child window of the windowing kit, kept as a display list: the
// window state (configuration, colours, view area, world coordinates, pen,
// font) and every drawing operation in pixels. The headless front end writes
// it as SVG; the desktop front end paints the same list with its painter.
class PlotWindow {
 public:
  PlotWindow(int unit, int default_width, int default_height);

  int unit() const { return unit_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& title() const { return title_; }
  const std::vector<DisplayItem>& items() const { return items_; }

  bool Configure(const WindowConfig& config);
  bool Query(WindowConfig& config) const;
  std::uint32_t SetBackColour(std::uint32_t rgb);
  std::uint32_t SetDrawColour(std::uint32_t rgb);
  void Clear(int area);
  void SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  bool SetWorldCoords(bool invert, double x1, double y1, double x2, double y2);
  void MovePen(double x, double y);
  bool DrawLineTo(double x, double y);
  bool DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2);
  static int LoadFontList();
  int PickFont(std::string_view options);
  void DrawTextAt(std::string_view text);

 private:
  struct Point {
    double x;
    double y;
  };
  Point ToPixel(double x, double y) const;

  int unit_;
  int default_width_;
  int default_height_;
  int width_;
  int height_;
  std::string title_;
  std::uint32_t back_colour_ = 0;
  std::uint32_t draw_colour_ = 0xFFFFFF;
  PixelRect view_;
  bool world_set_ = false;
  bool invert_ = false;
  double wx1_ = 0, wy1_ = 0, wx2_ = 1, wy2_ = 1;
  double pen_x_ = 0, pen_y_ = 0;  // world coordinates
  std::string typeface_ = "arial";
  int font_height_ = 16;
  bool bold_ = false;
  std::vector<DisplayItem> items_;
};

// Writes the window as a standalone SVG document of its pixel size.
std::string RenderSvg(const PlotWindow& window);

}  // namespace velor::platform
