#include "input/text_encoding.h"

namespace velor {

std::optional<std::string_view> WideEncodingOf(std::string_view text) {
  // UTF-32 first: its little-endian mark begins with UTF-16's.
  if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return "UTF-32 little-endian";
  if (text.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return "UTF-32 big-endian";
  if (text.starts_with("\xFF\xFE")) return "UTF-16 little-endian";
  if (text.starts_with("\xFE\xFF")) return "UTF-16 big-endian";
  if (text.size() < 4) return std::nullopt;
  // Without a mark: a text file begins with an ASCII character (a digit, a
  // '!', a blank), which these encodings pad with NUL bytes.
  const auto nul = [&](std::size_t i) { return text[i] == '\0'; };
  if (!nul(0) && nul(1) && nul(2) && nul(3)) return "UTF-32 little-endian";
  if (nul(0) && nul(1) && nul(2) && !nul(3)) return "UTF-32 big-endian";
  if (!nul(0) && nul(1) && !nul(2) && nul(3)) return "UTF-16 little-endian";
  if (nul(0) && !nul(1) && nul(2) && !nul(3)) return "UTF-16 big-endian";
  return std::nullopt;
}

}  // namespace velor
