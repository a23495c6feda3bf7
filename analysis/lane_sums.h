#pragma once

#include <cstddef>
#include <utility>

#include "analysis/lane_width.h"
#include "analysis/least_squares.h"

namespace velor {

// Four points' numbers side by side, one per lane. The compiler turns each
// operation into one instruction where the processor has 256-bit vectors,
// and two where it has 128-bit ones; either way every lane sees the same
// operations in the same order, so both give the same bits.
// The alignment is spelled out: without 256-bit vectors the compiler would
// give the type 16 bytes, while the wide pass loads it as 32.
using Lanes = double __attribute__((vector_size(4 * sizeof(double)), aligned(32)));
constexpr std::size_t kLanes = 4;

// A complex number per lane. Containers hold lanes inside structs like this
// one, which keep their alignment where a template argument would drop it.
struct alignas(32) LaneComplex {
  Lanes re;
  Lanes im;
};

[[gnu::always_inline]] inline LaneComplex operator*(LaneComplex u, LaneComplex v) {
  return {u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re};
}
[[gnu::always_inline]] inline LaneComplex operator*(LaneComplex u, Lanes s) {
  return {u.re * s, u.im * s};
}
[[gnu::always_inline]] inline LaneComplex operator*(LaneComplex u, double s) {
  return {u.re * s, u.im * s};
}
[[gnu::always_inline]] inline LaneComplex operator+(LaneComplex u, LaneComplex v) {
  return {u.re + v.re, u.im + v.im};
}
[[gnu::always_inline]] inline LaneComplex operator-(LaneComplex u, LaneComplex v) {
  return {u.re - v.re, u.im - v.im};
}
[[gnu::always_inline]] inline LaneComplex TimesI(LaneComplex u) { return {-u.im, u.re}; }

// The lanes added in one order.
inline double LaneTotal(const Lanes& v) { return ((v[0] + v[1]) + v[2]) + v[3]; }

// Row I of J'J's lower triangle, from index kRow of the sums on: g[I] . g[J]
// for J up to I, the real and imaginary residuals' products added.
template <std::size_t kRow, std::size_t I, std::size_t... J>
[[gnu::always_inline]] inline void AddLaneRow(Lanes* normal, const LaneComplex* g,
                                              std::index_sequence<J...>) {
  ((normal[kRow + J] += g[I].re * g[J].re + g[I].im * g[J].im), ...);
}

// The sums of one pass over the points, lane by lane: the lower triangle of
// J'J row by row, J'r and sum r^2, each a complex residual's two parts.
// Every index is a constant, so the sums unroll and stay in registers as far
// as they go. The lanes are added in one order at the end.
template <int M>
struct LaneSums {
  Lanes normal[M * (M + 1) / 2] = {};
  Lanes gradient[M] = {};
  Lanes cost = {};

  // Adds four points' residuals r and derivatives g.
  [[gnu::always_inline]] void Add(const LaneComplex (&g)[M], LaneComplex r) {
    AddRows(g, r, std::make_index_sequence<M>{});
    cost += r.re * r.re + r.im * r.im;
  }

  template <std::size_t... I>
  [[gnu::always_inline]] void AddRows(const LaneComplex* g, LaneComplex r,
                                      std::index_sequence<I...>) {
    ((gradient[I] += g[I].re * r.re + g[I].im * r.im,
      AddLaneRow<I*(I + 1) / 2, I>(normal, g, std::make_index_sequence<I + 1>{})),
     ...);
  }

  NormalEquations<M> Equations() const {
    NormalEquations<M> out;
    int k = 0;
    for (int i = 0; i < M; ++i) {
      out.gradient(i) = LaneTotal(gradient[i]);
      for (int j = 0; j <= i; ++j) {
        out.normal(i, j) = LaneTotal(normal[k]);
        out.normal(j, i) = LaneTotal(normal[k++]);
      }
    }
    out.cost = LaneTotal(cost);
    return out;
  }
};

}  // namespace velor
