#include "input/network_conversion.h"

#include <cmath>

namespace velor {

Complex OnePortToS(NetworkParameter parameter, Complex value, double scale) {
  switch (parameter) {
    case NetworkParameter::kS:
      return value;
    case NetworkParameter::kZ: {
      const Complex z = value / scale;
      return (z - 1.0) / (z + 1.0);
    }
    case NetworkParameter::kY: {
      const Complex y = value * scale;
      return (1.0 - y) / (1.0 + y);
    }
  }
  return value;
}

TwoPortMatrix TwoPortToS(NetworkParameter parameter, const TwoPortMatrix& value,
                         const std::array<double, 2>& scale) {
  if (parameter == NetworkParameter::kS) return value;
  // Normalise: z_ij / sqrt(R_i R_j), y_ij * sqrt(R_i R_j). Then with the
  // identity I, S = (N - I)(N + I)^-1 for Z and (I - N)(I + N)^-1 for Y.
  const double sign = parameter == NetworkParameter::kZ ? 1.0 : -1.0;
  TwoPortMatrix n{};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double root = std::sqrt(scale[i] * scale[j]);
      n[i][j] = parameter == NetworkParameter::kZ ? value[i][j] / root : value[i][j] * root;
    }
  }
  TwoPortMatrix a{};  // sign (N - I), the factor on the left
  TwoPortMatrix b{};  // N + I
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double identity = i == j ? 1.0 : 0.0;
      a[i][j] = sign * (n[i][j] - identity);
      b[i][j] = n[i][j] + identity;
    }
  }
  const Complex det = b[0][0] * b[1][1] - b[0][1] * b[1][0];
  const TwoPortMatrix inverse{{{b[1][1] / det, -b[0][1] / det}, {-b[1][0] / det, b[0][0] / det}}};
  TwoPortMatrix s{};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      s[i][j] = a[i][0] * inverse[0][j] + a[i][1] * inverse[1][j];
    }
  }
  return s;
}

}  // namespace velor
