#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velor::text {

// The length of the well-formed UTF-8 sequence that begins at text[i], or 0
// when the bytes there are none (a byte that is not UTF-8).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// A byte shown as an escape: "\x1b".
std::string EscapedByte(unsigned char byte);

// How many characters of a file's text a message quotes at most.
inline constexpr std::size_t kExcerptCharacters = 80;

// A piece of a file's text made safe to print on a terminal, for a message
// that quotes it: control bytes (C0, DEL, the C1 controls) and bytes that
// are not UTF-8 are shown as escapes ("\x1b"), and a text longer than
// kExcerptCharacters characters is cut there and ends with "…".
std::string PrintableExcerpt(std::string_view text,
                             std::size_t max_characters = kExcerptCharacters);

}  // namespace velor::text
