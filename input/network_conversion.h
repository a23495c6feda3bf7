#pragma once

#include <array>
#include <complex>

#include "input/touchstone_options.h"

namespace velor {

using Complex = std::complex<double>;

// A two-port matrix, entries [row][column] from 0.
using TwoPortMatrix = std::array<std::array<Complex, 2>, 2>;

// S11 of a one-port given as Y or Z (S is returned unchanged). `scale` is
// the reference impedance the value is measured against: 1 for the
// normalised values of a version 1 file, the reference in ohms for version 2.
Complex OnePortToS(NetworkParameter parameter, Complex value, double scale);

// The S matrix of a two-port given as Y or Z, the ports referred to their own
// impedances (1 for normalised values). A singular sum matrix gives
// non-finite entries.
TwoPortMatrix TwoPortToS(NetworkParameter parameter, const TwoPortMatrix& value,
                         const std::array<double, 2>& scale);

}  // namespace velor
