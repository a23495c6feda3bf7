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

namespace complex_arith_detail {

// ((ac + bd) + i(bc - ad)) / (c^2 + d^2), as the analysis has always
// divided.
template <typename Complex, typename Real>
Complex TextbookDiv(Complex a, Complex b) {
  const Real den = b.re * b.re + b.im * b.im;
  const Real re = a.re * b.re + a.im * b.im;
  const Real im = a.im * b.re - a.re * b.im;
  return {re / den, im / den};
}

// The exponent of the larger part's magnitude; `a` must not be zero.
template <typename Complex>
int ExponentOf(Complex a) {
  return std::ilogb(std::fmax(std::fabs(a.re), std::fabs(a.im)));
}

// The textbook quotient, unchanged wherever it is finite and its divisor's
// squared magnitude did not overflow. Where the squares or products over- or
// underflow although the quotient itself can be represented (a divisor
// beyond 1e19 or below 1e-19 in float), both operands are first scaled by
// powers of two, which is exact, and the quotient is scaled back.
template <typename Complex, typename Real>
Complex ScaledDiv(Complex a, Complex b) {
  const Complex q = TextbookDiv<Complex, Real>(a, b);
  const bool den_overflows = std::isinf(b.re * b.re + b.im * b.im);
  if (std::isfinite(q.re) && std::isfinite(q.im) && !den_overflows) return q;
  const bool finite_operands =
      std::isfinite(a.re) && std::isfinite(a.im) && std::isfinite(b.re) && std::isfinite(b.im);
  const bool nonzero = (b.re != 0 || b.im != 0) && (a.re != 0 || a.im != 0);
  if (!finite_operands || !nonzero) return q;
  const int ea = ExponentOf(a);
  const int eb = ExponentOf(b);
  const Complex as{std::ldexp(a.re, -ea), std::ldexp(a.im, -ea)};
  const Complex bs{std::ldexp(b.re, -eb), std::ldexp(b.im, -eb)};
  const Complex qs = TextbookDiv<Complex, Real>(as, bs);
  return {std::ldexp(qs.re, ea - eb), std::ldexp(qs.im, ea - eb)};
}

}  // namespace complex_arith_detail

// ((ac + bd) + i(bc - ad)) / (c^2 + d^2); see ScaledDiv for quotients whose
// intermediate values leave the working range.
inline Complex32 Div(Complex32 a, Complex32 b) {
  return complex_arith_detail::ScaledDiv<Complex32, float>(a, b);
}
inline Complex64 Div(Complex64 a, Complex64 b) {
  return complex_arith_detail::ScaledDiv<Complex64, double>(a, b);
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
