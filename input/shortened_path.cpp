#include "input/shortened_path.h"

namespace velor {

namespace {

constexpr std::string_view kEllipsis = "...";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

}  // namespace

std::string ShortenedPath(std::string_view path, std::size_t width) {
  if (path.size() <= width) return std::string(path);
  const std::size_t last_slash = path.rfind('/');
  const std::size_t name_start = last_slash == std::string_view::npos ? 0 : last_slash;
  if (width <= kEllipsis.size() || path.size() - name_start + kEllipsis.size() > width) {
    // Not even the name fits: its end, which holds the extension.
    if (width <= kEllipsis.size()) return std::string(path.substr(0, width));
    std::size_t start = path.size() - (width - kEllipsis.size());
    while (start < path.size() && IsContinuationByte(path[start])) ++start;
    return std::string(kEllipsis) + std::string(path.substr(start));
  }
  // The tail from a separator on: the name and the folders nearest to it.
  std::size_t tail = name_start;
  while (tail > 0) {
    const std::size_t before = path.rfind('/', tail - 1);
    if (before == std::string_view::npos || path.size() - before + kEllipsis.size() > width) break;
    tail = before;
  }
  // The head up to a separator: the first folders, as many as still fit.
  std::size_t head = 0;
  for (std::size_t next = path.find('/', 1); next != std::string_view::npos && next < tail;
       next = path.find('/', next + 1)) {
    if (next + 1 + kEllipsis.size() + (path.size() - tail) > width) break;
    head = next + 1;
  }
  return std::string(path.substr(0, head)) + std::string(kEllipsis) +
         std::string(path.substr(tail));
}

}  // namespace velor
