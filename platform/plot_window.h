#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace velor::platform {

// A rectangle in window pixels: pixel (i, j) covers [i, i+1) x [j, j+1).
struct PixelRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One recorded drawing operation in window pixels (origin at the window's
// top-left corner, y growing downwards), with the clip rectangle in force
// when it was drawn. A drawn point lies at the centre of its pixel (x.5), so
// one-pixel lines stay sharp when the list is painted without a transform.
struct DisplayItem {
  enum class Kind { kClear, kLine, kEllipse, kFilledEllipse, kText };
  Kind kind = Kind::kLine;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  // kClear: the rectangle filled with `colour`; kLine: from (x1, y1) to
  // (x2, y2); kEllipse (one-pixel outline) and kFilledEllipse (interior and
  // outline): the bounding box, x1 <= x2 and y1 <= y2; kText: the top-left
  // corner (x1, y1) and the bottom-right corner (x2, y2) of its line box.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  PixelRect clip;
  // kText only: the characters (UTF-8 without control characters), the
  // typeface as picked ("arial"), the pixel size and the style.
  std::string text;
  std::string typeface;
  int font_height = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// One plot child window of the windowing kit, kept as a display list: the
// window state (configuration, colours, view area, world coordinates, pen,
// font) and every drawing operation in pixels. The headless front end writes
// it as SVG; the desktop front end paints the same list with its painter.
//
// Coordinates behave as in the kit: SetViewArea's rectangle (both corners
// inclusive) clips the drawing and its top-left corner becomes the origin;
// SetWorldCoords maps its rectangle corner to corner onto the view area's
// corner pixels. A shape or text whose position is not a finite number is
// not drawn.
class PlotWindow {
 public:
  // A new window of the given default pixel size, cleared to black with a
  // white drawing colour, the view area the whole window.
  PlotWindow(int unit, int default_width, int default_height);

  int unit() const { return unit_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // As configured, without trailing blanks, in UTF-8.
  const std::string& title() const { return title_; }
  const std::vector<DisplayItem>& items() const { return items_; }
  PixelRect view_area() const { return view_; }

  // Takes the sizes (-1: the default) and the title; false, and nothing
  // changed, for a size that is neither -1 nor positive.
  bool Configure(const WindowConfig& config);
  // Fills the record with the actual settings; always succeeds.
  bool Query(WindowConfig& config) const;
  std::uint32_t SetBackColour(std::uint32_t rgb);
  std::uint32_t SetDrawColour(std::uint32_t rgb);
  // 0 clears the whole window (and forgets everything drawn before), any
  // other value the view area.
  void Clear(int area);
  void SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  // False, and the mapping unchanged, when the rectangle is empty or not finite.
  bool SetWorldCoords(bool invert, double x1, double y1, double x2, double y2);
  void MovePen(double x, double y);
  bool DrawLineTo(double x, double y);
  bool DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2);
  // The number of faces known: the sans family regular, bold, italic, bold italic.
  static int LoadFontList();
  // Options such as "t'arial'h22e"; the index of the face picked, or -1 (and
  // the font unchanged) for options it cannot read.
  int PickFont(std::string_view options);
  void DrawTextAt(std::string_view text);

  struct Point {
    double x;
    double y;
  };
  // World coordinates to window pixels (the pixel's centre), by the mapping
  // in force now; the desktop finds the drawn points under the cursor with it.
  Point ToPixel(double x, double y) const;

 private:
  void UpdateView();
  void Add(DisplayItem item);

  int unit_;
  int default_width_;
  int default_height_;
  int width_;
  int height_;
  std::string title_;
  std::uint32_t back_colour_ = 0;
  std::uint32_t draw_colour_ = 0xFFFFFF;
  // The view area's corner pixels, inclusive; view_set_ false: the whole window.
  bool view_set_ = false;
  int vx1_ = 0, vy1_ = 0, vx2_ = 0, vy2_ = 0;
  PixelRect view_;
  // The world rectangle, normalised; world_set_ false: view-area pixels.
  bool world_set_ = false;
  bool invert_ = false;
  double wx_min_ = 0, wx_max_ = 1, wy_min_ = 0, wy_max_ = 1;
  Point pen_{0.5, 0.5};  // window pixels
  std::string typeface_ = "arial";
  int font_height_ = 16;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  std::vector<DisplayItem> items_;
};

// Writes the window as a standalone SVG document of its pixel size.
std::string RenderSvg(const PlotWindow& window);

}  // namespace velor::platform
