#pragma once

#include <span>
#include <string>
#include <vector>

namespace velor::text {

// Numbers written as C's printf writes them in the "C" locale, whatever
// locale the process runs under (a desktop started under a decimal-comma
// locale prints the same digits as the command).

// "%.<precision>E": "5.000000000E+09", "NAN", "-INF".
std::string ScientificText(double value, int precision);

// "%.<significant>G": "0.01234", "1.234E+05", "0.5".
std::string GeneralText(double value, int significant);

// The values in "%.<n>G", n the fewest significant digits from `significant`
// up to 17 at which values that differ read differently: {5E+09, 5.000001E+09}
// rather than {5E+09, 5E+09}.
std::vector<std::string> DistinctGeneralTexts(std::span<const double> values, int significant);

// `text` right-aligned in `width` columns (printf's "%<width>s"); a longer
// text is kept whole.
std::string RightAligned(std::string text, int width);

}  // namespace velor::text
