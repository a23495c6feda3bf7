/*
 * Turns raw bytes into text fit for a message. PrintableExcerpt walks the input from left to
 * right, asks Utf8SequenceLength whether a high byte begins a character, copies what is printable
 * and passes other bytes to EscapedByte one at a time, until the limit is reached.
 */
#include "text/printable_excerpt.h"

namespace velor::text {

std::string EscapedByte(unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0x0F]};
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could begin only overlong forms, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // Below 90 the value would fit in three bytes.
    if (lead == 0xF0) low = 0x90;
    // Above 8F the value would pass U+10FFFF.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the following bytes are read; a sequence cut off by the end of the text
  // counts as malformed.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

std::string PrintableExcerpt(std::string_view text, std::size_t max_characters) {
  std::string out;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    std::string_view piece;
    std::string escaped;
    std::size_t width = 1;
    if (byte >= 0x20 && byte < 0x7F) {
      piece = text.substr(i, 1);
    } else if (const std::size_t length = byte >= 0x80 ? Utf8SequenceLength(text, i) : 0;
               length > 0 && !(byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F)) {
      // U+0080 to U+009F, the C1 controls, are escaped as bytes.
      piece = text.substr(i, length);
    } else {
      escaped = EscapedByte(byte);
      piece = escaped;
      width = escaped.size();
    }
    // An escape counts as four characters and is never cut in half: with a limit of 5, "abc" and
    // the byte 1b need 3 + 4 = 7, which gives "abc…", the ellipsis not counted.
    if (characters + width > max_characters) {
      out += "\u2026";
      return out;
    }
    out += piece;
    characters += width;
    // An escape stands for one input byte, though its piece is four long.
    i += escaped.empty() ? piece.size() : 1;
  }
  return out;
}

}  // namespace velor::text
