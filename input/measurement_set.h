#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/fixed_text.h"

namespace velor {

// The most points one port may hold: what the report's five-digit point
// count can show.
inline constexpr int MAXPOINTS = 99'999;

// Grows a point array numbered from 1 (index 0 unused) so that it holds
// points 1..count; new entries are zero and existing ones keep their values.
// It never shrinks, so entries beyond a smaller count keep what an earlier
// data set left there.
template <typename T>
void MakeRoomForPoints(std::vector<T>& points, int count) {
  const auto size = static_cast<std::size_t>(count < 0 ? 0 : count) + 1;
  if (points.size() < size) points.resize(size);
}

// One port's loaded data, points numbered from 1 (index 0 unused). The
// arrays are sized to the file: they hold at least NPOINTS + 1 entries.
struct MeasurementSet {
  std::vector<double> FREQ = std::vector<double>(1);
  std::vector<float> DATARE = std::vector<float>(1);
  std::vector<float> DATAIM = std::vector<float>(1);
  std::int32_t NPOINTS = 0;
  // Base name (16) + extension with its dot (4) + 20 blanks.
  FixedText<40> DATAFILE;
  // The path of the file the port was read from, as it was opened.
  std::string path;
  // The values in double precision from the file's own digits, for the
  // readings beyond the classic fit; numbered as DATARE. Only a reader that
  // keeps them fills them (StoreFullValue): a set that holds fewer than
  // NPOINTS + 1 gives the readings the single-precision values instead.
  std::vector<std::complex<double>> full_values = std::vector<std::complex<double>>(1);

  // Point n's value in double precision, growing full_values to hold it.
  void StoreFullValue(int n, std::complex<double> value) {
    MakeRoomForPoints(full_values, n);
    full_values[static_cast<std::size_t>(n)] = value;
  }
  // Whether full_values holds points 1..count.
  bool HasFullValues(int count) const {
    return count >= 0 && full_values.size() > static_cast<std::size_t>(count);
  }

  // Room for points 1..count (see MakeRoomForPoints).
  void MakeRoom(int count) {
    MakeRoomForPoints(FREQ, count);
    MakeRoomForPoints(DATARE, count);
    MakeRoomForPoints(DATAIM, count);
  }
  // No points, and no values left from an earlier load.
  void Clear() {
    FREQ.assign(1, 0.0);
    DATARE.assign(1, 0.0F);
    DATAIM.assign(1, 0.0F);
    full_values.assign(1, {});
    path.clear();
  }
};

// The measurement set of one data set: PORTDATA(1), PORTDATA(2) and the
// frequency unit label.
struct MeasurementData {
  std::array<MeasurementSet, 3> PORTDATA{};  // [1] and [2] used
  FixedText<3> FUNIT;
};

}  // namespace velor
