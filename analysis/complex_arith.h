#pragma once

// Complex arithmetic of the analysis, spelled out so that every compiler
// produces the same digits: textbook formulas, each operation rounded in the
// working precision (float for Complex32, double for Complex64). The
// library's complex division and magnitude differ between compilers.

#include <cmath>

#include "text/value.h"

namespace velor {

inline Complex32 Add(Complex32 a, Complex32 b) { return {a.re + b.re, a.im + b.im}; }
inline Complex64 Add(Complex64 a, Complex64 b) { return {a.re + b.re, a.im + b.im}; }

inline Complex32 Sub(Complex32 a, Complex32 b) { return {a.re - b.re, a.im - b.im}; }
inline Complex64 Sub(Complex64 a, Complex64 b) { return {a.re - b.re, a.im - b.im}; }

inline Complex32 Conj(Complex32 a) { return {a.re, -a.im}; }
inline Complex64 Conj(Complex64 a) { return {a.re, -a.im}; }

// (ac - bd) + i(ad + bc)
inline Complex32 Mul(Complex32 a, Complex32 b) {
  const float ac = a.re * b.re;
  const float bd = a.im * b.im;
  const float ad = a.re * b.im;
  const float bc = a.im * b.re;
  return {ac - bd, ad + bc};
}
inline Complex64 Mul(Complex64 a, Complex64 b) {
  const double ac = a.re * b.re;
  const double bd = a.im * b.im;
  const double ad = a.re * b.im;
  const double bc = a.im * b.re;
  return {ac - bd, ad + bc};
}

// ((ac + bd) + i(bc - ad)) / (c^2 + d^2)
inline Complex32 Div(Complex32 a, Complex32 b) {
  const float den = b.re * b.re + b.im * b.im;
  const float re = a.re * b.re + a.im * b.im;
  const float im = a.im * b.re - a.re * b.im;
  return {re / den, im / den};
}
inline Complex64 Div(Complex64 a, Complex64 b) {
  const double den = b.re * b.re + b.im * b.im;
  const double re = a.re * b.re + a.im * b.im;
  const double im = a.im * b.re - a.re * b.im;
  return {re / den, im / den};
}

// re^2 + im^2, the squared magnitude.
inline float Abs2(Complex32 a) { return a.re * a.re + a.im * a.im; }
inline double Abs2(Complex64 a) { return a.re * a.re + a.im * a.im; }

// sqrt(re^2 + im^2), not hypot.
inline float Abs(Complex32 a) { return std::sqrt(Abs2(a)); }
inline double Abs(Complex64 a) { return std::sqrt(Abs2(a)); }

inline Complex64 Widen(Complex32 a) { return {a.re, a.im}; }
inline Complex32 Narrow(Complex64 a) {
  return {static_cast<float>(a.re), static_cast<float>(a.im)};
}

}  // namespace velor
