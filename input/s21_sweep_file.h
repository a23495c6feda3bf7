#pragma once

#include <complex>
#include <string>
#include <variant>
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
  // How the values were read, when a heading of columns said it: "columns
  // read as f, dB, degrees (heading 'freq mag phase' and the values)".
  std::string reading_note;
};

// Reads the transmission of a sweep. A file named *.s2p (any case) is read as
// a Touchstone two-port file (# option line: frequency unit, S, RI, MA or DB)
// and gives S21, or S12 when `use_s12`, with S11 and S22 beside. Any other
// file holds lines of "f Re Im", read as the S21 given; it may begin, as a
// one-port file does, with comment lines ('!', or a double quote) and an
// option line, whose data format (RI, MA, DB) and frequency unit (a label
// only) hold for its lines, or with a heading of columns that says the form
// ("freq mag phase"; see column_heading.h). '!' starts a comment anywhere;
// blanks, tabs and commas separate numbers.
// The error is a sentence naming the file and, where there is one, the line.
Outcome<S21SweepData> ReadS21Sweep(const std::string& path, bool use_s12);

}  // namespace velor
