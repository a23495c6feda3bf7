#include "platform/pixel_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace velor::platform {
namespace {

std::string Written(double value) {
  std::string out;
  AppendPixelNumber(out, value);
  return out;
}

// What the plot files held before: std::to_chars at two decimals with the
// trailing zeros and the sign of zero dropped.
std::string Reference(double value) {
  char buffer[64];
  const bool fixed = std::fabs(value) < 1e9;
  const auto result =
      fixed
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2)
          : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
  if (fixed) {
    while (digits.back() == '0') digits.remove_suffix(1);
    if (digits.back() == '.') digits.remove_suffix(1);
    if (digits == "-0") digits = "0";
  }
  return std::string(digits);
}

TEST(PixelNumber, WritesTheCases) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      // trailing zeros and the point go
      {300.0, "300"},
      {12.5, "12.5"},
      {12.25, "12.25"},
      {-7.1, "-7.1"},
      // zero has no sign, whatever rounds to it
      {0.0, "0"},
      {-0.0, "0"},
      {-0.004, "0"},
      // half-way on the exact binary value: 0.125 is exact, 0.375 too,
      // 0.005 lies a little above, 2.675 a little below
      {0.125, "0.12"},
      {0.375, "0.38"},
      {0.005, "0.01"},
      {-0.005, "-0.01"},
      {2.675, "2.67"},
      {1.005, "1"},
      // the largest fixed values, and exponent form beyond
      {999999999.994, "999999999.99"},
      {999999999.996, "1000000000"},
      {1e9, "1.000000e+09"},
      {-3e12, "-3.000000e+12"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Written(c.value), c.text);
    EXPECT_EQ(Written(c.value), Reference(c.value));
  }
}

// Values as a chart's mapping makes them, and values that sit next to a
// half-way point of the hundredths, where a rounding of value * 100 alone
// would go wrong.
TEST(PixelNumber, AgreesWithTheLibraryConversionEverywhere) {
  std::mt19937_64 generator(11);
  std::uniform_real_distribution<double> pixels(-2000.0, 2000.0);
  std::uniform_int_distribution<long> hundredths(-100000000000L, 100000000000L);
  std::uniform_int_distribution<int> steps(-3, 3);
  for (int i = 0; i < 200000; ++i) {
    const double value = pixels(generator);
    ASSERT_EQ(Written(value), Reference(value)) << value;
    double tie = (static_cast<double>(hundredths(generator)) + 0.5) / 100.0;
    for (int k = steps(generator); k != 0; k += k > 0 ? -1 : 1)
      tie = std::nextafter(tie, k > 0 ? 1e300 : -1e300);
    ASSERT_EQ(Written(tie), Reference(tie)) << tie;
  }
}

}  // namespace
}  // namespace velor::platform
