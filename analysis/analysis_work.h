#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "analysis/circle_model.h"
#include "input/measurement_set.h"
#include "platform/platform.h"
#include "text/value.h"

namespace velor {

// The analysis's working data, kept from one call to the next: a value that
// a step does not set keeps what the previous analysis left. Arrays are
// numbered from 1 (index 0 unused), as the report shows them.
struct AnalysisWork {
  // Port loop and data preparation.
  std::int32_t NPORT = 0;
  std::int32_t iport = 0;
  // The point arrays are sized to the largest port analysed yet (see
  // MakeRoomForPoints).
  std::vector<double> F = std::vector<double>(1);        // frequencies, unit of the data file
  std::vector<Complex32> Z = std::vector<Complex32>(1);  // normalised frequencies (imaginary 0)
  // The points' values in double precision, numbered as results.W: the
  // file's own digits when the port holds them, else W's values. The
  // readings beyond the classic fit take these.
  std::vector<std::complex<double>> full_values = std::vector<std::complex<double>>(1);
  double F0 = 0.0;    // resonant frequency estimate
  float WMIN = 0.0F;  // running minimum of |W| in the start search
  std::int32_t ITER = 0;
  std::int32_t NITER = 0;

  // Date and time read when a port's analysis starts.
  platform::LocalDateTime clock;

  // The weighted fit.
  std::vector<float> P = std::vector<float>(1);  // weights
  std::array<Complex64, 4> E{};                  // basis values of the point being summed
  std::array<std::array<Complex64, 4>, 4> C{};   // normal matrix C(k,j)
  std::array<Complex64, 4> V{};                  // right-hand side
  Complex64 DET;
  std::array<Complex64, 4> X{};   // solution, 64-bit coefficients
  std::array<Complex64, 4> BD{};  // diagonal of the inverse of C
  std::array<float, 4> ERAD{};    // error radii of A(1..3)
  float SUMBC = 0.0F;
  float S2 = 0.0F;
  float SUMW2 = 0.0F;

  // The Q circle.
  Complex32 SDET;    // detuned reflection coefficient A(1)/A(3)
  Complex32 QCEN;    // centre
  float DQC = 0.0F;  // diameter
  Complex32 WRES;    // resonance point, opposite SDET
  float ZRES = 0.0F;
  // The model the results of the port analysed last were read from: the
  // classic circle, or a reading's refined one (with its line).
  CircleModel read_model;

  // Resonator parameters and the data fitting check.
  float DSDET = 0.0F;  // uncertainty radius of SDET
  float DLOSS = 0.0F;  // loss circle diameter, set for lossy couplings only
  float DDIAM = 0.0F;  // uncertainty of the Q circle diameter
  float EMAX = 0.0F;
  std::int32_t IMAX = 0;

  // Two-port combination.
  float QLAV = 0.0F;
  float DQLAV = 0.0F;
  float Q0AV = 0.0F;
  float DQ0AV = 0.0F;
  float K1C = 0.0F;
  float DK1C = 0.0F;
  float K2C = 0.0F;
  float DK2C = 0.0F;
};

}  // namespace velor
