#pragma once

#include <string>

namespace velor::text {

// Numbers written as C's printf writes them in the "C" locale, whatever
// locale the process runs under (a desktop started under a decimal-comma
// locale prints the same digits as the command).

// "%.<precision>E": "5.000000000E+09", "NAN", "-INF".
std::string ScientificText(double value, int precision);

// "%.<significant>G": "0.01234", "1.234E+05", "0.5".
std::string GeneralText(double value, int significant);

// `text` right-aligned in `width` columns (printf's "%<width>s"); a longer
// text is kept whole.
std::string RightAligned(std::string text, int width);

}  // namespace velor::text
