/*
 * Records drawing calls as a list of pixel-space items. Positions go through ToPixel with the
 * mapping in force at the call, and Add stamps the current drawing colour and clip rectangle on
 * the item, so later changes of colour, view or mapping leave recorded items as they are. Lines
 * and text share one pen, which is kept in window pixels. The clip rectangle is derived from the
 * window size and the view corners, so UpdateView has to follow a change of either. RenderSvg
 * later reads the finished list through items().
 */
#include "platform/plot_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/display_text.h"
#include "platform/font_metrics.h"

namespace velor::platform {
namespace {

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// A configured pixel size: -1 asks for the default; other values must be positive.
bool PixelSize(std::int16_t requested, int fallback, int& size) {
  if (requested == -1) {
    size = fallback;
    return true;
  }
  if (requested <= 0) return false;
  size = requested;
  return true;
}

// Reads the digits of a font option ("h22"); false when there are none or
// the number is 0 or too large for a size.
bool ReadSize(std::string_view options, std::size_t& i, int& value) {
  // Leading zeros count as digits too. Stopping at the fifth digit keeps the value at or below
  // 9999, so it cannot overflow.
  std::size_t digits = 0;
  value = 0;
  while (i < options.size() && std::isdigit(static_cast<unsigned char>(options[i]))) {
    if (++digits > 4) return false;
    value = value * 10 + (options[i] - '0');
    ++i;
  }
  return digits > 0 && value > 0;
}

}  // namespace

PlotWindow::PlotWindow(int unit, int default_width, int default_height)
    : unit_(unit),
      default_width_(default_width),
      default_height_(default_height),
      width_(default_width),
      height_(default_height) {
  // Room for a chart of a full port's points with its grid and texts, so
  // the list is not moved while it grows.
  items_.reserve(2048);
  // Without this the clip rectangle would still be empty when the first shapes are stamped with
  // it.
  UpdateView();
  Clear(0);
}

void PlotWindow::UpdateView() {
  // Until a view area is set, the corners follow the window size. Afterwards they stay as given,
  // even when Configure changes the size.
  if (!view_set_) {
    vx1_ = 0;
    vy1_ = 0;
    vx2_ = width_ - 1;
    vy2_ = height_ - 1;
  }
  // The corners are inclusive but the rectangle's right and bottom edges are not: a window 640
  // wide has vx2_ 639 and a right edge of 640.
  view_ = {static_cast<double>(vx1_), static_cast<double>(vy1_), vx2_ + 1.0, vy2_ + 1.0};
}

bool PlotWindow::Configure(const WindowConfig& config) {
  int width = 0;
  int height = 0;
  // Both sizes are read into locals and checked before a member is written, so a bad height cannot
  // leave a new width behind.
  if (!PixelSize(config.pixel_width, default_width_, width) ||
      !PixelSize(config.pixel_height, default_height_, height)) {
    return false;
  }
  width_ = width;
  height_ = height;
  title_ = EncodeUtf8(DecodeDisplayText(config.title.trimmed()));
  UpdateView();
  return true;
}

bool PlotWindow::Query(WindowConfig& config) const {
  config.pixel_width = static_cast<std::int16_t>(width_);
  config.pixel_height = static_cast<std::int16_t>(height_);
  // The default text font is 8 x 16 pixels.
  config.text_columns = static_cast<std::int16_t>(width_ / 8);
  config.text_rows = static_cast<std::int16_t>(height_ / 16);
  config.colour_count = 256;
  config.font_size = 16;
  config.title = title_;
  return true;
}

std::uint32_t PlotWindow::SetBackColour(std::uint32_t rgb) {
  return std::exchange(back_colour_, rgb & 0xFFFFFF);
}

std::uint32_t PlotWindow::SetDrawColour(std::uint32_t rgb) {
  return std::exchange(draw_colour_, rgb & 0xFFFFFF);
}

void PlotWindow::Clear(int area) {
  // Built by hand and not through Add, which would stamp the drawing colour and the view's clip
  // over the background colour and the whole-window clip.
  DisplayItem item;
  item.kind = DisplayItem::Kind::kClear;
  item.colour = back_colour_;
  if (area == 0) {
    // Nothing drawn before can show any more.
    items_.clear();
    item.clip = {0, 0, static_cast<double>(width_), static_cast<double>(height_)};
  } else {
    item.clip = view_;
  }
  item.x1 = item.clip.left;
  item.y1 = item.clip.top;
  item.x2 = item.clip.right;
  item.y2 = item.clip.bottom;
  items_.push_back(std::move(item));
}

void PlotWindow::SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  // The pen is not touched: it keeps its window pixel, while later positions are mapped with the
  // new corners.
  view_set_ = true;
  vx1_ = std::min(x1, x2);
  vx2_ = std::max(x1, x2);
  vy1_ = std::min(y1, y2);
  vy2_ = std::max(y1, y2);
  UpdateView();
}

bool PlotWindow::SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) {
  // Equal sides are refused because ToPixel divides by the rectangle's width and height.
  if (!Finite(x1, y1) || !Finite(x2, y2) || x1 == x2 || y1 == y2) return false;
  world_set_ = true;
  invert_ = invert;
  wx_min_ = std::min(x1, x2);
  wx_max_ = std::max(x1, x2);
  wy_min_ = std::min(y1, y2);
  wy_max_ = std::max(y1, y2);
  return true;
}

PlotWindow::Point PlotWindow::ToPixel(double x, double y) const {
  double px = x;
  double py = y;
  if (world_set_) {
    // Scales by the distance between corner pixels, not by the pixel count. With view corners 0
    // and 99 and a world of 0 to 10, x = 10 gives 99, and the half added below makes it 99.5, the
    // centre of the last pixel.
    px = (x - wx_min_) * (vx2_ - vx1_) / (wx_max_ - wx_min_);
    // Inverted, the largest world y lies at the top of the view; otherwise the smallest does.
    const double from_top = invert_ ? wy_max_ - y : y - wy_min_;
    py = from_top * (vy2_ - vy1_) / (wy_max_ - wy_min_);
  }
  return {vx1_ + px + 0.5, vy1_ + py + 0.5};
}

void PlotWindow::Add(DisplayItem item) {
  item.colour = draw_colour_;
  item.clip = view_;
  items_.push_back(std::move(item));
}

void PlotWindow::MovePen(double x, double y) { pen_ = ToPixel(x, y); }

bool PlotWindow::DrawLineTo(double x, double y) {
  const Point from = pen_;
  // The pen moves even when the line is refused, so a non-finite point leaves a gap: for points A,
  // NaN, B, C only the line from B to C is recorded.
  pen_ = ToPixel(x, y);
  if (!Finite(from.x, from.y) || !Finite(pen_.x, pen_.y)) return false;
  DisplayItem item;
  item.kind = DisplayItem::Kind::kLine;
  item.x1 = from.x;
  item.y1 = from.y;
  item.x2 = pen_.x;
  item.y2 = pen_.y;
  Add(std::move(item));
  return true;
}

bool PlotWindow::DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2) {
  if (control != 2 && control != 3) return false;
  const Point a = ToPixel(x1, y1);
  const Point b = ToPixel(x2, y2);
  if (!Finite(a.x, a.y) || !Finite(b.x, b.y)) return false;
  DisplayItem item;
  item.kind = control == 3 ? DisplayItem::Kind::kFilledEllipse : DisplayItem::Kind::kEllipse;
  // Ordered after the mapping, since an inverted y axis swaps top and bottom.
  item.x1 = std::min(a.x, b.x);
  item.x2 = std::max(a.x, b.x);
  item.y1 = std::min(a.y, b.y);
  item.y2 = std::max(a.y, b.y);
  Add(std::move(item));
  return true;
}

int PlotWindow::LoadFontList() { return 4; }

int PlotWindow::PickFont(std::string_view options) {
  // Options are parsed into locals and stored only after the whole string is read, so a failure
  // leaves the font as it was. Typeface and height start from the current font, but the styles
  // start off: "e" alone gives bold in the current face and size, and the next pick without it
  // ends the bold.
  std::string typeface = typeface_;
  int height = font_height_;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::size_t i = 0;
  while (i < options.size()) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(options[i++])));
    int width = 0;
    switch (letter) {
      case ' ':
        break;
      case 't': {
        // Here i is just past the letter, where the opening quote must be. For "t'arial'h22e" i is
        // 1 and close is 7, so five characters are taken from index 2 and parsing goes on at 8,
        // the "h".
        const std::size_t close = options.find('\'', i + 1);
        if (i >= options.size() || options[i] != '\'' || close == std::string_view::npos) {
          return -1;
        }
        typeface = std::string(options.substr(i + 1, close - i - 1));
        i = close + 1;
        break;
      }
      case 'h':
        if (!ReadSize(options, i, height)) return -1;
        break;
      case 'w':
        // Characters keep the face's own proportions; the width is read only.
        if (!ReadSize(options, i, width)) return -1;
        break;
      case 'e':
        bold = true;
        break;
      case 'i':
        italic = true;
        break;
      case 'u':
        underline = true;
        break;
      case 'b':
        break;  // best fit: every request is met by the sans family
      default:
        return -1;
    }
  }
  typeface_ = std::move(typeface);
  font_height_ = height;
  bold_ = bold;
  italic_ = italic;
  underline_ = underline;
  // Bold counts 1 and italic 2, so the index runs from 0 to 3, matching the four faces
  // LoadFontList reports. Underline does not change it.
  return (bold ? 1 : 0) + (italic ? 2 : 0);
}

void PlotWindow::DrawTextAt(std::string_view text) {
  if (!Finite(pen_.x, pen_.y) || text.empty()) return;
  const std::u32string characters = DecodeDisplayText(text);
  const double advance = TextAdvance(characters, bold_, font_height_);
  DisplayItem item;
  item.kind = DisplayItem::Kind::kText;
  item.x1 = pen_.x;
  item.y1 = pen_.y;
  item.x2 = pen_.x + advance;
  item.y2 = pen_.y + kFontLineHeight * font_height_;
  item.text = EncodeUtf8(characters);
  item.typeface = typeface_;
  item.font_height = font_height_;
  item.bold = bold_;
  item.italic = italic_;
  item.underline = underline_;
  Add(std::move(item));
  // Only x moves, so a following text continues on the same line box.
  pen_.x += advance;
}

}  // namespace velor::platform
