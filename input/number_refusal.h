#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/free_form_number.h"

namespace velor {

// Why the text of one number was not taken: "'x' is not a number", or
// "'1e400' is out of range" for a number too large. The text is quoted
// escaped and cut.
std::string NumberRefusal(std::string_view token, text::NumberResult result);

// "2 numbers where a point needs 3".
std::string NumberCountRefusal(std::size_t count, std::size_t needed);

// The first text on a data line that is not a number, for the reason of a
// read error in a plain-column file: the free-form reader's syntax, with
// repeat counts ("3*0.5") and a slash that ends the line. A number too large
// for a 32-bit value is out of range.
std::string WhyNotNumbers(std::string_view line);

}  // namespace velor
