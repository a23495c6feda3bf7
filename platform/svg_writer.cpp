/*
 * Writes a plot window's display list as an SVG document, built up in a single string. RenderSvg
 * goes over the items twice: first to number the distinct clip rectangles, which have to be
 * defined ahead of the drawing, then to write the shapes in their recorded order inside groups
 * that refer to those numbers. Joined lines share one path element, which stays open between items
 * and has to be closed before other markup is written. Coordinates and sizes pass through the
 * pixel-number writer, so they carry at most two decimals.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_metrics.h"
#include "platform/pixel_number.h"
#include "platform/plot_window.h"

namespace velor::platform {
namespace {

// ` name="value"`, composed in place and appended at once.
void AppendAttribute(std::string& out, std::string_view name, double value) {
  // The number writer needs its full room from where it starts. The other 32 characters hold the
  // name and four punctuation characters, so a name may have at most 28.
  char buffer[32 + kPixelNumberRoom];
  char* at = buffer;
  *at++ = ' ';
  at = std::copy(name.begin(), name.end(), at);
  *at++ = '=';
  *at++ = '"';
  at = WritePixelNumber(at, value);
  *at++ = '"';
  out.append(buffer, at);
}

// ` name="#rrggbb"` of a 0x00BBGGRR colour, appended at once.
void AppendColourAttribute(std::string& out, std::string_view name, std::uint32_t rgb) {
  static const char kHex[] = "0123456789abcdef";
  char colour[] = "=\"#rrggbb\"";
  // Skips the equals sign, the quote and the hash to the first hex digit.
  char* digit = colour + 3;
  // Red is in the lowest byte, so it is taken first: 0x00FF8000 becomes #0080ff.
  for (const int shift : {0, 8, 16}) {
    const unsigned byte = (rgb >> shift) & 0xFF;
    *digit++ = kHex[byte >> 4];
    *digit++ = kHex[byte & 0xF];
  }
  out += ' ';
  out += name;
  out.append(colour, sizeof colour - 1);
}

// The texts of a display list hold no control characters; the markup
// characters are escaped here.
void AppendEscaped(std::string& out, std::string_view text) {
  // Going byte by byte is fine for UTF-8, because the bytes of a multi-byte character never equal
  // one of these ASCII characters.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
}

// Returns the number of an equal rectangle already listed, or appends this one. Entries are never
// moved, so numbers handed out stay valid: rectangles A, B, A get 0, 1, 0.
std::size_t ClipIndex(std::vector<PixelRect>& clips, const PixelRect& clip) {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i] == clip) return i;
  }
  clips.push_back(clip);
  return clips.size() - 1;
}

// Leaves the element open, so the caller can add a fill before closing it.
void AppendRect(std::string& out, const PixelRect& r) {
  out += "<rect";
  AppendAttribute(out, "x", r.left);
  AppendAttribute(out, "y", r.top);
  // SVG does not allow a negative width or height, so a reversed rectangle is written with size 0.
  AppendAttribute(out, "width", std::fmax(0.0, r.right - r.left));
  AppendAttribute(out, "height", std::fmax(0.0, r.bottom - r.top));
}

void AppendEllipse(std::string& out, const DisplayItem& item) {
  const double rx = (item.x2 - item.x1) / 2;
  const double ry = (item.y2 - item.y1) / 2;
  // Radii that differ by less than the written precision make a circle.
  const bool circle = std::fabs(rx - ry) < 0.005;
  out += circle ? "<circle" : "<ellipse";
  AppendAttribute(out, "cx", item.x1 + rx);
  AppendAttribute(out, "cy", item.y1 + ry);
  if (circle) {
    AppendAttribute(out, "r", (rx + ry) / 2);
  } else {
    AppendAttribute(out, "rx", rx);
    AppendAttribute(out, "ry", ry);
  }
  // A filled ellipse covers its outline pixels too.
  if (item.kind == DisplayItem::Kind::kFilledEllipse)
    AppendColourAttribute(out, "fill", item.colour);
  // An outline ellipse writes no fill of its own and inherits none from the group.
  AppendColourAttribute(out, "stroke", item.colour);
  out += "/>\n";
}

void AppendText(std::string& out, const DisplayItem& item) {
  out += "<text xml:space=\"preserve\"";
  AppendAttribute(out, "x", item.x1);
  // SVG places text by its baseline, while the item holds the top of the line box, so the ascent
  // is added.
  AppendAttribute(out, "y", item.y1 + kFontAscent * item.font_height);
  AppendAttribute(out, "font-size", item.font_height);
  if (item.bold) out += " font-weight=\"bold\"";
  if (item.italic) out += " font-style=\"italic\"";
  if (item.underline) out += " text-decoration=\"underline\"";
  AppendColourAttribute(out, "fill", item.colour);
  out += '>';
  AppendEscaped(out, item.text);
  out += "</text>\n";
}

}  // namespace

std::string RenderSvg(const PlotWindow& window) {
  const auto& items = window.items();
  std::string out;
  out.reserve(4096 + items.size() * 80);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  AppendAttribute(out, "width", window.width());
  AppendAttribute(out, "height", window.height());
  out += " viewBox=\"0 0 ";
  AppendPixelNumber(out, window.width());
  out += ' ';
  AppendPixelNumber(out, window.height());
  out +=
      "\" font-family=\"Arial, 'Liberation Sans', Helvetica, sans-serif\">\n"
      "<title>";
  AppendEscaped(out, window.title());
  out += "</title>\n";

  // Each clip rectangle once; items then refer to it by number.
  std::vector<PixelRect> clips;
  std::vector<std::size_t> clip_of(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) clip_of[i] = ClipIndex(clips, items[i].clip);
  out += "<defs>\n";
  for (std::size_t i = 0; i < clips.size(); ++i) {
    out += "<clipPath id=\"view" + std::to_string(i) + "\">";
    AppendRect(out, clips[i]);
    out += "/></clipPath>\n";
  }
  out += "</defs>\n";

  // Items go into one group per run of the same clip rectangle; a line
  // that starts where the previous one ended continues its path.
  bool group_open = false;
  bool path_open = false;
  std::size_t group_clip = 0;
  // Points into the window's list, which does not change during rendering. It is null whenever no
  // path is open.
  const DisplayItem* last_line = nullptr;
  const auto close_path = [&] {
    if (path_open) out += "\"/>\n";
    path_open = false;
    last_line = nullptr;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DisplayItem& item = items[i];
    // Only neighbouring items share a group, because reordering would change what covers what:
    // clip numbers 0, 0, 1, 0 give three groups.
    if (!group_open || clip_of[i] != group_clip) {
      close_path();
      if (group_open) out += "</g>\n";
      group_clip = clip_of[i];
      out += "<g clip-path=\"url(#view" + std::to_string(group_clip) +
             ")\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
      group_open = true;
    }
    if (item.kind == DisplayItem::Kind::kLine) {
      // Exact comparison works because DrawLineTo starts each line at the pen position the
      // previous one ended on. Lines (0.5, 0.5) to (10.5, 0.5) and on to (10.5, 20.5) in one
      // colour become M0.5 0.5 L10.5 0.5 L10.5 20.5.
      const bool continues = last_line != nullptr && last_line->colour == item.colour &&
                             last_line->x2 == item.x1 && last_line->y2 == item.y1;
      if (!continues) {
        close_path();
        out += "<path";
        AppendColourAttribute(out, "stroke", item.colour);
        out += " d=\"M";
        AppendPixelNumber(out, item.x1);
        out += ' ';
        AppendPixelNumber(out, item.y1);
        path_open = true;
      }
      out += " L";
      AppendPixelNumber(out, item.x2);
      out += ' ';
      AppendPixelNumber(out, item.y2);
      last_line = &item;
      // The path is left open here, so the next item can still extend it.
      continue;
    }
    close_path();
    switch (item.kind) {
      case DisplayItem::Kind::kClear:
        AppendRect(out, {item.x1, item.y1, item.x2, item.y2});
        AppendColourAttribute(out, "fill", item.colour);
        out += " stroke=\"none\"/>\n";
        break;
      case DisplayItem::Kind::kEllipse:
      case DisplayItem::Kind::kFilledEllipse:
        AppendEllipse(out, item);
        break;
      case DisplayItem::Kind::kText:
        AppendText(out, item);
        break;
      // Lines were dealt with above and do not get here; the case keeps the switch complete.
      case DisplayItem::Kind::kLine:
        break;
    }
  }
  // A list that ends with a line still has its path open, and it must end before its group does.
  close_path();
  if (group_open) out += "</g>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace velor::platform
