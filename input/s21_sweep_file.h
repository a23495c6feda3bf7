#pragma once

#include <complex>
#include <string>
#include <variant>
#include <vector>

namespace velor {

// A transmission sweep in double precision: rising frequencies and S21 at
// each.
struct S21SweepData {
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
  std::string frequency_unit;  // "Hz" for a Touchstone file; empty when the file does not say
};

// Reads the transmission of a sweep. A file named *.s2p (any case) is read as
// a Touchstone two-port file (# option line: frequency unit, S, RI, MA or DB)
// and gives S21, or S12 when `use_s12`; any other file holds lines of
// "f Re Im", read as the S21 given. '!' starts a comment. The error is a
// sentence naming the file and, where there is one, the line.
std::variant<S21SweepData, std::string> ReadS21Sweep(const std::string& path, bool use_s12);

}  // namespace velor
