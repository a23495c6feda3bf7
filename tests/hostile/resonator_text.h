#pragma once

// Measurement files of a simulated one-port resonator, with the values
// hostile tests need to bend.

#include <cstdio>
#include <string>
#include <vector>

namespace velor::testing {

struct Point {
  double f;
  double re;
  double im;
};

// n points of a resonator with loaded Q `ql` at f0, swept over +-3 half
// bandwidths: a detuned short and a Q circle of diameter 2/3 (coupling 0.5),
// S11 = -1 + (2/3) / (1 + j 2 QL (f - f0) / f0).
inline std::vector<Point> Resonance(int n, double f0 = 10.0, double ql = 1000.0) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i) {
    const double t = n == 1 ? 0.0 : (i - (n - 1) / 2.0) * 6.0 / ql / (n - 1);
    const double x = 2 * ql * t;
    const double d = 2.0 / 3.0;
    points.push_back({f0 * (1 + t), -1 + d / (1 + x * x), -d * x / (1 + x * x)});
  }
  return points;
}

// One "f re im" line per point, with 9 significant digits.
inline std::string Lines(const std::vector<Point>& points) {
  std::string text;
  for (const Point& p : points) {
    char line[100];
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", p.f, p.re, p.im);
    text += line;
  }
  return text;
}

}  // namespace velor::testing
