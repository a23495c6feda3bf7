#pragma once

// The input of the LOAD and analysis fuzz targets: two setting bytes, then
// the measurement file. A form feed splits the bytes into the file of port 1
// and the file of port 2 (without one, both ports get the same file).
//
// Byte 0: bits 0-2 INPUTTYPE (taken modulo 6, so 0 occurs too), bit 3 two
//   ports, bits 4-5 the file name, bit 6 answer Retry once to a read error,
//   bit 7 load (and analyse) two data sets in a row.
// Byte 1: bits 0-1 the report level, bits 2-4 the characteristic impedance.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/program_state.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_platform.h"
#include "fuzz/scratch_folder.h"
#include "input/measurement_set.h"
#include "input/reader.h"

namespace velor::fuzz {

struct LoadInput {
  int input_type = 0;
  bool two_port = false;
  bool retry_once = false;
  bool two_data_sets = false;
  int output_level = 1;
  float rc = 50.0F;
  std::string file1;
  std::string file2;
};

// Decodes the input and writes the measurement files; false when the input
// is too short to hold the setting bytes.
inline bool DecodeLoadInput(const std::uint8_t* data, std::size_t size, LoadInput& input) {
  if (size < 2) return false;
  static const ScratchFolder folder;
  // Names that exercise the short file name: plain, a path far beyond the
  // 60 characters of the echo, no extension, dots in the base name.
  static const std::array<const char*, 4> kNames = {
      "meas.s1p", "a-measurement-file-with-a-name-much-longer-than-sixty-characters-in-all.s2p",
      "noextension", "dots.in.name.text"};
  static const std::array<int, 4> kLevels = {1, 2, 4, 4};
  static const std::array<float, 8> kImpedances = {50.0F,  75.0F,    1.0F,    0.0F,
                                                   -50.0F, 1.0e-30F, 1.0e30F, 3.0e38F};

  const std::uint8_t settings = data[0];
  input.input_type = (settings & 7) % 6;
  input.two_port = (settings & 8) != 0;
  input.retry_once = (settings & 64) != 0;
  input.two_data_sets = (settings & 128) != 0;
  input.output_level = kLevels[data[1] & 3];
  input.rc = kImpedances[(data[1] >> 2) & 7];

  const std::uint8_t* bytes = data + 2;
  const std::size_t length = size - 2;
  const std::string_view text(reinterpret_cast<const char*>(bytes), length);
  const std::size_t split = text.find('\f');
  input.file1 = folder.Write(kNames[(settings >> 4) & 3], bytes,
                             split == std::string_view::npos ? length : split);
  input.file2 = split == std::string_view::npos
                    ? input.file1
                    : folder.Write("port2.s1p", bytes + split + 1, length - split - 1);
  return true;
}

// Sets up the run settings for the input.
inline void PrepareRun(const LoadInput& input, ProgramState& state) {
  RunSettings& settings = state.settings;
  settings.INPUTTYPE = input.input_type;
  settings.ONEPORT = !input.two_port;
  settings.TWOPORT = input.two_port;
  settings.RC = input.rc;
  settings.NPLOT = 10;
}

// The platform's answers for the input: port 1, port 2, and again after a
// Retry or for a second data set; then the file dialog is cancelled.
inline platform::NullPlatform::Options Answers(const LoadInput& input) {
  platform::NullPlatform::Options answers;
  answers.retries = input.retry_once ? 1 : 0;
  for (int i = 0; i < 3; ++i) {
    answers.files.push_back(input.file1);
    answers.files.push_back(input.file2);
  }
  return answers;
}

// What LOAD leaves must hold whatever the file held.
inline void CheckLoaded(const ProgramState& state) {
  const int ports = state.settings.TWOPORT ? 2 : 1;
  for (int iport = 1; iport <= ports; ++iport) {
    const MeasurementSet& set = state.measurement.PORTDATA[iport];
    Check(set.NPOINTS >= 0 && set.NPOINTS <= MAXPOINTS, "NPOINTS is outside 0..MAXPOINTS");
    if (set.DATAFILE[0] != '\0') {
      Check(set.DATAFILE.view().substr(20) == std::string(20, ' '),
            "the data file name has text beyond its 20 characters");
    }
  }
}

}  // namespace velor::fuzz
