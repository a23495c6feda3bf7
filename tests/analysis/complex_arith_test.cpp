#include "analysis/complex_arith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

namespace velor {
namespace {

// The division's digits are part of every result the analysis prints: where
// the textbook formula gives a finite quotient, that quotient stays, bit for
// bit.
TEST(ComplexDivision, KeepsTheTextbookDigitsWhereTheyAreFinite) {
  const Complex32 cases[][2] = {
      {{1.0F, 2.0F}, {3.0F, -4.0F}},
      {{0.1F, -0.7F}, {0.3F, 0.3F}},
      {{-5e10F, 3e-5F}, {2e9F, -1e9F}},
      {{1.0F, 0.0F}, {1e-19F, 0.0F}},  // a subnormal square, yet finite
  };
  for (const auto& c : cases) {
    const Complex32 a = c[0];
    const Complex32 b = c[1];
    const float den = b.re * b.re + b.im * b.im;
    const float re = (a.re * b.re + a.im * b.im) / den;
    const float im = (a.im * b.re - a.re * b.im) / den;
    const Complex32 q = Div(a, b);
    EXPECT_EQ(std::memcmp(&q.re, &re, sizeof re), 0) << a.re << " / " << b.re;
    EXPECT_EQ(std::memcmp(&q.im, &im, sizeof im), 0) << a.re << " / " << b.re;
  }
}

// A quotient that can be represented is found even where the squares of the
// divisor overflow or underflow the working precision.
TEST(ComplexDivision, ScalesWhereTheSquaresLeaveTheRange) {
  struct Case {
    Complex64 a;
    Complex64 b;
  };
  const Case cases[] = {
      {{3.0, 4.0}, {3e20, -4e20}},       // float squares overflow
      {{3e-30, 4e-30}, {1e-25, 2e-25}},  // float squares underflow to zero
      {{1e30, -1e30}, {2e30, 1e30}},     // float products overflow
      {{1e-40, 0.0}, {1e-42, 1e-42}},    // subnormal operands
  };
  for (const Case& c : cases) {
    const Complex64 a = Widen(Narrow(c.a));  // as float holds them
    const Complex64 b = Widen(Narrow(c.b));
    const std::complex<double> want =
        std::complex<double>(a.re, a.im) / std::complex<double>(b.re, b.im);
    const Complex32 q32 = Div(Narrow(c.a), Narrow(c.b));
    EXPECT_NEAR(q32.re, want.real(), 1e-5 * std::abs(want)) << c.b.re;
    EXPECT_NEAR(q32.im, want.imag(), 1e-5 * std::abs(want)) << c.b.re;
    const Complex64 scale{1e150, 0.0};  // the same in double, beyond its squares
    const Complex64 q64 = Div(Mul(a, scale), Mul(b, scale));
    EXPECT_NEAR(q64.re, want.real(), 1e-5 * std::abs(want)) << c.b.re;
    EXPECT_NEAR(q64.im, want.imag(), 1e-5 * std::abs(want)) << c.b.re;
  }
}

// What has no quotient stays as the textbook formula gives it.
TEST(ComplexDivision, ADivisorOfZeroOrNotANumberGivesNoNumber) {
  EXPECT_TRUE(std::isnan(Div(Complex32{0.0F, 0.0F}, Complex32{0.0F, 0.0F}).re));
  EXPECT_FALSE(std::isfinite(Div(Complex32{1.0F, 0.0F}, Complex32{0.0F, 0.0F}).re));
  EXPECT_TRUE(std::isnan(Div(Complex64{1.0, 0.0}, Complex64{NAN, 0.0}).re));
  EXPECT_TRUE(std::isinf(Div(Complex32{3e38F, 0.0F}, Complex32{1e-38F, 0.0F}).re));
}

}  // namespace
}  // namespace velor
