#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/free_form.h"

namespace velor::text {
namespace {

using L = std::vector<std::string>;

struct Case {
  std::vector<Value> values;
  L expected;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.empty() ? std::string() : c.expected.front());
    LineCollector lines;
    WriteFreeForm(lines, c.values);
    EXPECT_EQ(lines.lines, c.expected);
  }
}

TEST(FreeFormWriter, Reals) {
  Check({
      // fixed form in the first 11 of 15 columns, 7 significant digits
      {{2.5F}, {"   2.500000    "}},
      {{0.5F}, {"  0.5000000    "}},
      {{0.1F}, {"  0.1000000    "}},
      {{1234567.0F}, {"   1234567.    "}},
      {{9999999.0F}, {"   9999999.    "}},
      {{-2.5F}, {"  -2.500000    "}},
      {{-0.25F}, {" -0.2500000    "}},
      {{3.14159274F}, {"   3.141593    "}},
      // rounding to 7 digits carries; just below 0.1 is the exponent form
      {{1.99999988F}, {"   2.000000    "}},
      {{0.0999999940F}, {"  9.9999994E-02"}},
      // exponent form with eight digits of the stored value
      {{10000000.0F}, {"  1.0000000E+07"}},
      {{12345678.0F}, {"  1.2345678E+07"}},
      {{0.05F}, {"  5.0000001E-02"}},
      {{-0.05F}, {" -5.0000001E-02"}},
      {{FLT_MAX}, {"  3.4028235E+38"}},
      {{-FLT_MAX}, {" -3.4028235E+38"}},
      {{1.0e-45F}, {"  1.4012985E-45"}},
      // zero, without a sign
      {{0.0F}, {"  0.0000000E+00"}},
      {{-0.0F}, {"  0.0000000E+00"}},
      {{std::numeric_limits<float>::quiet_NaN()}, {"            NaN"}},
      {{-std::numeric_limits<float>::infinity()}, {"      -Infinity"}},
  });
}

TEST(FreeFormWriter, IntegersAndText) {
  Check({
      {{std::int32_t{1}}, {"           1"}},
      {{std::int32_t{INT32_MIN}}, {" -2147483648"}},
      {{std::int16_t{-7}}, {"     -7"}},
      {{std::int8_t{-128}}, {" -128"}},
      // a first text item gets one blank; later items none of their own
      {{std::string_view("iport= "), std::int32_t{1}}, {" iport=            1"}},
      {{std::string_view("a"), std::string_view("b")}, {" ab"}},
      {{2.5F, std::string_view("GHz")}, {"   2.500000    GHz"}},
      {{std::int16_t{3}, std::int32_t{4}}, {"      3           4"}},
      // an empty call gives one blank
      {{}, {" "}},
      {{std::string_view("")}, {" "}},
  });
}

TEST(FreeFormWriter, LineLimit) {
  const std::string path84 = "C:\\DATA\\" + std::string(70, 'x') + "ABCDEF";
  ASSERT_EQ(path84.size(), 84U);
  const std::string a78(78, 'a');
  const std::string b50(50, 'b');
  const std::string c40(40, 'c');
  const std::string d200(200, 'd');
  Check({
      // a long first item is split at 79 characters
      {{std::string_view(path84)}, {" " + path84.substr(0, 78), " ABCDEF"}},
      // exactly 79 characters
      {{std::string_view(a78)}, {" " + a78}},
      // a text that does not fit begins a new line, with a blank
      {{std::string_view(b50), std::string_view(c40)}, {" " + b50, " " + c40}},
      {{2.5F, std::string_view(a78)}, {"   2.500000    ", " " + a78}},
      // ...and is split there if it is too long for a line of its own
      {{std::string_view(b50), std::string_view(d200)},
       {" " + b50, " " + d200.substr(0, 78), " " + d200.substr(78, 78), " " + d200.substr(156)}},
      // what still fits stays on the line
      {{std::string_view(b50), std::string_view(a78.substr(0, 28))},
       {" " + b50 + a78.substr(0, 28)}},
  });
}

TEST(FreeFormWriter, KindsWithoutAFreeFormFieldThrow) {
  LineCollector lines;
  EXPECT_THROW(WriteFreeForm(lines, {1.0}), std::invalid_argument);
  EXPECT_THROW(WriteFreeForm(lines, {Complex32{}}), std::invalid_argument);
}

}  // namespace
}  // namespace velor::text
