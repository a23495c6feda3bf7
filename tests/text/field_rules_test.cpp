// Field by field: one value in one descriptor.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "text/formatted_writer.h"

namespace velor::text {
namespace {

// The C++ type of the value is part of the case: 0.1F and 0.1 store different numbers, and their
// later digits differ in the output.
struct Case {
  const char* format;
  Value value;
  const char* expected;
};

// The line count is checked with EXPECT, which does not return, so the case of no line at all must
// be handled before front().
std::string OneLine(const char* format, const Value& value) {
  LineCollector lines;
  WriteFormatted(lines, Format::Parse(format), {value});
  EXPECT_EQ(lines.lines.size(), 1U);
  return lines.lines.empty() ? std::string() : lines.lines.front();
}

// Takes a pointer range so that tables of different lengths share one loop; the trace names the
// failing row.
void Check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->format) + " -> \"" + c->expected + "\"");
    EXPECT_EQ(OneLine(c->format, c->value), c->expected);
  }
}

// Both are 32-bit; the F8.3 row of the NaN test casts to double to send a 64-bit value as well.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FieldRules, Integer) {
  const Case cases[] = {
      {"(I3)", std::int32_t{7}, "  7"},
      {"(I1)", std::int32_t{0}, "0"},
      {"(I3)", std::int32_t{-99}, "-99"},
      {"(I11)", std::int32_t{INT32_MIN}, "-2147483648"},
      {"(I6)", std::int16_t{-32768}, "-32768"},
      {"(I4)", std::int8_t{-128}, "-128"},
      // at least m digits
      {"(I2.2)", std::int32_t{5}, "05"},
      {"(I4.4)", std::int32_t{2000}, "2000"},
      {"(I5.3)", std::int32_t{-7}, " -007"},
      {"(I3.0)", std::int32_t{0}, "   "},
      {"(I3.0)", std::int32_t{4}, "  4"},
      // overflow gives asterisks
      {"(I3)", std::int32_t{1000}, "***"},
      {"(I3)", std::int32_t{-100}, "***"},
      {"(I3.3)", std::int32_t{-5}, "***"},
  };
  Check(std::begin(cases), std::end(cases));
}

// The half-way rows use values that binary stores exactly, such as 0.125, so they are true ties.
// Rounding comes before the width test: 9.96 becomes 10.0 and no longer fits F3.1. The sign is
// also settled after rounding: -0.0000004 in F7.6 becomes an unsigned zero and just fits as
// .000000, while -0.5 needs an eighth column for its sign.
TEST(FieldRules, Fixed) {
  const Case cases[] = {
      {"(F10.6)", 0.5F, "  0.500000"},
      {"(F11.1)", 1234.56F, "     1234.6"},
      {"(F12.10)", 0.1F, "0.1000000015"},  // the digits of the stored 32-bit value
      {"(F22.20)", 0.1, "0.10000000000000000555"},
      // half-way rounds to even
      {"(F5.2)", 0.125F, " 0.12"},
      {"(F5.2)", 0.375F, " 0.38"},
      {"(F4.0)", 2.5F, "  2."},
      {"(F4.0)", 3.5F, "  4."},
      {"(F4.0)", 0.5F, "  0."},
      // rounding up into one more digit
      {"(F5.1)", 9.96F, " 10.0"},
      {"(F4.1)", 9.96F, "10.0"},
      {"(F3.1)", 9.96F, "***"},
      {"(F6.2)", -0.999F, " -1.00"},
      // the leading zero only where a column is free; the sign comes first
      {"(F9.6)", -0.5F, "-0.500000"},
      {"(F8.6)", -0.5F, "-.500000"},
      {"(F7.6)", 0.5F, ".500000"},
      {"(F7.6)", -0.5F, "*******"},
      {"(F6.6)", 0.5F, "******"},
      // zero and values that round to zero have no sign
      {"(F10.6)", 0.0F, "  0.000000"},
      {"(F10.6)", -0.0F, "  0.000000"},
      {"(F10.6)", -0.0000001F, "  0.000000"},
      {"(F10.3)", 1.0e-45F, "     0.000"},
      {"(F7.6)", -0.0000004F, ".000000"},
      // overflow gives asterisks
      {"(F11.1)", 1.0e12F, "***********"},
      {"(F10.6)", 1000.0F, "**********"},
      {"(F11.6)", 1000.0F, "1000.000000"},
      {"(F8.1)", 1.0e300, "********"},
  };
  Check(std::begin(cases), std::end(cases));
}

// For the same d, E shows d significant digits and ES shows d + 1, because E puts a zero before
// the point: E12.5 gives 0.12346, ES11.5 gives 9.87654.
TEST(FieldRules, RoundingAtEveryDigitPosition) {
  const Case cases[] = {
      {"(F4.0)", 1.23456789, "  1."},
      {"(F5.1)", 1.23456789, "  1.2"},
      {"(F6.2)", 1.23456789, "  1.23"},
      {"(F7.3)", 1.23456789, "  1.235"},
      {"(F8.4)", 1.23456789, "  1.2346"},
      {"(F9.5)", 1.23456789, "  1.23457"},
      {"(F10.6)", 1.23456789, "  1.234568"},
      {"(F11.7)", 1.23456789, "  1.2345679"},
      {"(F12.8)", 1.23456789, "  1.23456789"},
      {"(E8.1)", 1.23456789, " 0.1E+01"},
      {"(E9.2)", 1.23456789, " 0.12E+01"},
      {"(E10.3)", 1.23456789, " 0.123E+01"},
      {"(E11.4)", 1.23456789, " 0.1235E+01"},
      {"(E12.5)", 1.23456789, " 0.12346E+01"},
      {"(E13.6)", 1.23456789, " 0.123457E+01"},
      {"(E14.7)", 1.23456789, " 0.1234568E+01"},
      {"(E15.8)", 1.23456789, " 0.12345679E+01"},
      {"(E16.9)", 1.23456789, " 0.123456789E+01"},
      {"(ES9.3)", 9.87654321F, "9.877E+00"},
      {"(ES11.5)", 9.87654321F, "9.87654E+00"},
      {"(ES13.7)", 9.87654321F, "9.8765430E+00"},
      {"(ES15.9)", 9.87654321F, "9.876543045E+00"},  // the stored 32-bit value
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(FieldRules, ExtremeWidthsAndDigits) {
  // The widest fields the notation allows, with the largest and smallest values.
  struct Case {
    const char* format;
    double value;
    // The lines are too long to spell out, so the length, the blanks and one character stand for
    // them. Example: -1.0e308 in F1000.600 takes a sign, 309 digits, a point and 600 decimals, 911
    // columns, which leaves 89 blanks. DBL_MAX in E1000.990 takes 2 + 990 + 4 = 996 and leaves 4.
    std::size_t blanks;  // leading blanks; 0 with asterisks
    char first;          // the first character after them
  };
  const Case cases[] = {
      {"(F1000.999)", 1.0e308, 0, '*'},  {"(F1000.600)", -1.0e308, 89, '-'},
      {"(F1000.999)", 4.9e-324, 0, '.'}, {"(E1000.994)", -DBL_MAX, 0, '-'},
      {"(E1000.990)", DBL_MAX, 4, '0'},  {"(ES1000.993)", 4.9e-324, 1, '4'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string line = OneLine(c.format, c.value);
    // Must stop the case on a wrong length, because line[c.blanks] below indexes into the string.
    ASSERT_EQ(line.size(), 1000U);
    EXPECT_EQ(line.find_first_not_of(' '), c.blanks);
    EXPECT_EQ(line[c.blanks], c.first);
  }
}

// The mantissa lies from 0.1 up to 1, so the exponent is one above that of ES. When 9.9996 is cut
// to three digits, 0.99996 rounds to 1.000, which is written as 0.100 with the exponent raised
// from 1 to 2. The letter goes by the printed exponent: 1.0e-100 is 0.100E-99 and keeps it,
// 1.0e-101 is 0.100-100 and does not.
TEST(FieldRules, Exponential) {
  const Case cases[] = {
      {"(E12.3)", 1234.5F, "   0.123E+04"},
      {"(E12.3)", -0.0123F, "  -0.123E-01"},
      {"(E12.6)", 0.05F, "0.500000E-01"},
      {"(E13.6)", -0.05F, "-0.500000E-01"},
      {"(E12.6)", -0.05F, "-.500000E-01"},
      {"(E11.6)", -0.05F, "***********"},
      {"(E11.6)", 0.05F, ".500000E-01"},
      {"(D13.5)", 0.1F, "  0.10000D+00"},
      {"(E16.9)", 0.05F, " 0.500000007E-01"},
      {"(E14.6)", 1.0, "  0.100000E+01"},
      // half-way rounds to even
      {"(E10.2)", 0.125F, "  0.12E+00"},
      {"(E10.2)", 0.375F, "  0.38E+00"},
      // rounding up moves the exponent
      {"(E10.3)", 9.9996F, " 0.100E+02"},
      {"(E10.3)", 0.099996F, " 0.100E+00"},
      // zero has exponent 0 and no sign
      {"(E12.3)", 0.0F, "   0.000E+00"},
      {"(E12.3)", -0.0F, "   0.000E+00"},
      {"(D13.5)", 0.0, "  0.00000D+00"},
      // three-digit exponents drop the letter
      {"(E12.3)", 1.0e-100, "   0.100E-99"},
      {"(E12.3)", 1.0e-101, "   0.100-100"},
      {"(E12.5)", 1.0e200, " 0.10000+201"},
      {"(D12.3)", -4.9e-324, "  -0.494-323"},
      {"(E14.7)", FLT_MAX, " 0.3402823E+39"},
      {"(E14.7)", 1.0e-45F, " 0.1401298E-44"},
  };
  Check(std::begin(cases), std::end(cases));
}

// The digit before the point is significant and cannot be dropped to save a column as the zero of
// F and E can. So -9.9996, rounded to -1.000E+01, needs ten columns and fills ES9.3 with
// asterisks.
TEST(FieldRules, Scientific) {
  const Case cases[] = {
      {"(ES15.8)", 2.5e9F, " 2.50000000E+09"},
      {"(ES15.8)", 0.1F, " 1.00000001E-01"},  // nine digits of the stored value
      {"(ES15.8)", 0.0F, " 0.00000000E+00"},
      {"(ES15.8)", -0.0F, " 0.00000000E+00"},
      {"(ES10.3)", -9.9996F, "-1.000E+01"},
      {"(ES9.3)", -9.9996F, "*********"},
      {"(ES10.3)", 1.0e100, " 1.000+100"},
      {"(ES8.0)", 5.0F, "  5.E+00"},
  };
  Check(std::begin(cases), std::end(cases));
}

// The blank in column one is given up when the word needs the whole field, as NaN does in F3.1.
// The sign counts as part of the word: -Infinity has nine characters and overflows F8.1, while
// Infinity would fit.
TEST(FieldRules, NotANumberAndInfinity) {
  const Case cases[] = {
      // from the second column of the field
      {"(F6.1)", kNaN, " NaN  "},
      {"(E12.3)", -kInf, " -Infinity  "},
      {"(ES15.8)", kInf, " Infinity      "},
      {"(D10.2)", kInf, " Infinity "},
      {"(F8.3)", static_cast<double>(kNaN), " NaN    "},
      // a field exactly as wide as the word
      {"(F3.1)", kNaN, "NaN"},
      {"(F9.1)", -kInf, "-Infinity"},
      // narrower than the word
      {"(F2.1)", kNaN, "**"},
      {"(F8.1)", -kInf, "********"},
      {"(F7.1)", kInf, "*******"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(FieldRules, Text) {
  // Held in a named string because the string_view in the table does not own its characters.
  const std::string name40 = "C:\\MEASUREMENTS\\RESONATOR\\PORT1_0042.DAT";
  // A narrow field keeps the left end of the text, a wide one puts blanks on the left, and A
  // without a width takes the length of the text, trailing blanks included.
  const Case cases[] = {
      {"(A20)", std::string_view(name40), "C:\\MEASUREMENTS\\RESO"},
      {"(A3)", std::string_view("GHz"), "GHz"},
      {"(A5)", std::string_view("ab"), "   ab"},
      {"(A)", std::string_view("ab  "), "ab  "},
  };
  Check(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace velor::text
