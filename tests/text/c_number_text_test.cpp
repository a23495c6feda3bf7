// Numbers as C's printf writes them in the "C" locale, without the
// process's locale.

#include "text/c_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace velor::text {
namespace {

std::string Printf(const char* format, int precision, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// The test runs in the "C" locale, where printf is the reference.
TEST(CNumberText, WritesWhatPrintfWritesInTheCLocale) {
  const double values[] = {0.0,     -0.0,    1.0,       0.5,      5e9,     -5e9,
                           1234.5,  0.01234, 1.2345e-7, 9.99995,  99999.5, 1e300,
                           4.9e-324, 123456789.0, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const double value : values) {
    SCOPED_TRACE(value);
    for (const int precision : {1, 3, 4, 9}) {
      EXPECT_EQ(ScientificText(value, precision), Printf("%.*E", precision, value));
      EXPECT_EQ(GeneralText(value, precision), Printf("%.*G", precision, value));
    }
  }
  EXPECT_EQ(ScientificText(std::nan(""), 3), "NAN");
}

TEST(CNumberText, RightAlignsAsPrintfWidth) {
  EXPECT_EQ(RightAligned("1.0E+00", 10), "   1.0E+00");
  EXPECT_EQ(RightAligned("-1.000000000E+300", 16), "-1.000000000E+300");
}

}  // namespace
}  // namespace velor::text
