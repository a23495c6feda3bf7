#pragma once

#include <complex>
#include <string>
#include <vector>

#include "text/outcome.h"

namespace velor {

// A transmission sweep in double precision: rising frequencies and S21 at
// each, with the two ports' reflections where a two-port file gives them.
struct S21SweepData {
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
  std::vector<std::complex<double>> s11;  // empty unless a two-port file gave them
  std::vector<std::complex<double>> s22;
  std::string frequency_unit;  // "Hz" for a Touchstone file; empty when the file does not say
  // How the values were read, where the file left it open: a Touchstone
  // option line's "Read as: GHZ S MA R 50", or, for a heading of columns,
  // "columns read as f, dB, degrees (heading 'freq mag phase')".
  std::string reading_note;
};

// Reads the transmission of a sweep. A file named *.s2p (any case; any
// *.sNp) is read by the Touchstone reader and gives S21, or S12 when
// `use_s12`, with S11 and S22 beside, its frequencies in Hz; a one-port file
// holds no S21 and is refused. Any other file holds lines of "f Re Im", read
// as the S21 given (see s21_columns.h).
// Refused with the line (0 when the file as a whole) and the reason.
Outcome<S21SweepData> ReadS21Sweep(const std::string& path, bool use_s12);

}  // namespace velor
