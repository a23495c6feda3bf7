// Numbers as C's printf writes them in the "C" locale, without the
// process's locale.

#include "text/c_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace velor::text {
namespace {

std::string Printf(const char* format, int precision, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// The test runs in the "C" locale, where printf is the reference.
TEST(CNumberText, WritesWhatPrintfWritesInTheCLocale) {
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           0.5,
                           5e9,
                           -5e9,
                           1234.5,
                           0.01234,
                           1.2345e-7,
                           9.99995,
                           99999.5,
                           1e300,
                           4.9e-324,
                           123456789.0,
                           std::numeric_limits<double>::infinity(),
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

TEST(CNumberText, DistinctGeneralTextsTellDifferentValuesApart) {
  struct Case {
    std::vector<double> values;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      // a resonance just beyond the sweep's end at 5 GHz in Hz
      {{5.0000012e9, 4.9e9, 5.000001e9}, {"5.0000012E+09", "4.9E+09", "5.000001E+09"}},
      // values that differ at the digits asked for keep them
      {{10.0, 1.0, 4.0}, {"10", "1", "4"}},
      // equal values need no more digits; values 1 ulp apart take 17
      {{2.5, 2.5}, {"2.5", "2.5"}},
      {{1.0, std::nextafter(1.0, 2.0)}, {"1", "1.0000000000000002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.front());
    EXPECT_EQ(DistinctGeneralTexts(c.values, 4), c.texts);
  }
}

TEST(CNumberText, RightAlignsAsPrintfWidth) {
  EXPECT_EQ(RightAligned("1.0E+00", 10), "   1.0E+00");
  EXPECT_EQ(RightAligned("-1.000000000E+300", 16), "-1.000000000E+300");
}

}  // namespace
}  // namespace velor::text
