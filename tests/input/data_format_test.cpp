#include "input/data_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velor {
namespace {

TEST(DataFormatTest, ConvertsByTheFormatWord) {
  struct Case {
    const char* format;
    float first;
    float second;
    float re;
    float im;
  };
  const Case cases[] = {
      // decibels: 10^(-20/20) is the 32-bit 0.1
      {"DB ", -20.0F, 0.0F, 0.1F, 0.0F},
      {"DB ", 0.0F, 0.0F, 1.0F, 0.0F},
      {"DB ", 20.0F, 0.0F, 10.0F, 0.0F},
      {"MA ", 0.5F, 0.0F, 0.5F, 0.0F},
      // anything else keeps the values: RI, lower case, blanks
      {"RI ", 0.5F, 90.0F, 0.5F, 90.0F},
      {"ma ", 0.5F, 90.0F, 0.5F, 90.0F},
      {"db ", -20.0F, 0.0F, -20.0F, 0.0F},
      {"   ", -1.5F, 2.5F, -1.5F, 2.5F},
      {"MA.", 0.5F, 90.0F, 0.5F, 90.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const Complex32 value = ConvertDataPair(FixedText<3>(c.format), c.first, c.second);
    EXPECT_EQ(value.re, c.re);
    EXPECT_EQ(value.im, c.im);
  }
}

TEST(DataFormatTest, AnglesUseThe32BitDivisor57_2958) {
  // 90 degrees comes out about 5.5e-7 below pi/2, so the real part of a
  // purely imaginary value is small and positive, not 0.
  const Complex32 value = ConvertDataPair(FixedText<3>("MA "), 0.5F, 90.0F);
  EXPECT_GT(value.re, 2.0e-7F);
  EXPECT_LT(value.re, 3.5e-7F);
  EXPECT_EQ(value.im, 0.5F);

  // Each step rounded to 32 bits.
  const float radians = 45.0F / 57.2958F;
  const Complex32 polar = ConvertDataPair(FixedText<3>("MA "), 2.0F, 45.0F);
  EXPECT_EQ(polar.re, 2.0F * std::cos(radians));
  EXPECT_EQ(polar.im, 2.0F * std::sin(radians));

  const float magnitude = std::pow(10.0F, -3.0F / 20.0F);
  const Complex32 level = ConvertDataPair(FixedText<3>("DB "), -3.0F, -135.0F);
  EXPECT_EQ(level.re, magnitude * std::cos(-135.0F / 57.2958F));
  EXPECT_EQ(level.im, magnitude * std::sin(-135.0F / 57.2958F));
}

}  // namespace
}  // namespace velor
