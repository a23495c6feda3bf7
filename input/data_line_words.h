#pragma once

#include <string_view>

namespace velor {

// Blanks on a data line: spaces, tabs, and a CR a line end left behind.
inline bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text without the blanks at either end.
std::string_view TrimBlanks(std::string_view text);

// Takes the next number's text off the front of `rest`: blanks and commas
// separate numbers. False when none is left.
bool NextNumberText(std::string_view& rest, std::string_view& token);

}  // namespace velor
