#pragma once

#include <string>
#include <string_view>

namespace velor::platform {

// Turns the bytes of a text to be drawn into characters that any window or
// document can show. Well-formed UTF-8 is kept; a byte that is not part of
// a UTF-8 sequence is read as Latin-1 (file names from older systems), or
// as U+FFFD when that would be a control character. NUL, the filler of a
// field never set, shows as a blank; every other control character, and
// anything an XML document may not hold, shows as U+FFFD.
std::u32string DecodeDisplayText(std::string_view bytes);

// UTF-8 encoding of decoded characters.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace velor::platform
