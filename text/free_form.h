#pragma once

#include <initializer_list>
#include <span>
#include <variant>

#include "text/line_sink.h"
#include "text/line_source.h"
#include "text/value.h"

namespace velor::text {

// Writes one free-form line (more when a text item must be split at the
// 79-character limit). Kinds: text, 8-, 16- and 32-bit integers, 32-bit reals.
void WriteFreeForm(LineSink& destination, std::span<const Value> values);
inline void WriteFreeForm(LineSink& destination, std::initializer_list<Value> values) {
  WriteFreeForm(destination, std::span<const Value>(values.begin(), values.size()));
}

enum class ReadResult {
  kSuccess,    // the count was reached, or a slash ended the read
  kEndOfFile,  // the source ended first; targets read so far keep their values
  kReadError,  // text that is not a number where a number was expected
};

// A 32-bit real read together with a 64-bit twin: the number's text rounded
// once to each precision. The 32-bit one decides what fits; an empty value
// leaves both unchanged.
struct SingleAndDouble {
  float* single;
  double* full;
};

// A target of the free-form reader: a 32-bit or a 64-bit real, or both.
using ReadTarget = std::variant<float*, double*, SingleAndDouble>;

// Reads `count` numbers into the targets in order, line by line; the rest of
// the line on which the count is reached is passed over. Blanks, tabs, commas
// and line ends separate numbers; an empty value (",,", a comma that opens
// the read, "r*") leaves its target unchanged; "r*x" is r copies of x; a slash
// ends the read as complete. A number that is too large for its target is a
// read error; one too small becomes zero. A count of 0 passes over one line.
// Throws std::invalid_argument when count exceeds the number of targets.
ReadResult ReadFreeForm(LineSource& source, int count, std::span<const ReadTarget> targets);
inline ReadResult ReadFreeForm(LineSource& source, int count,
                               std::initializer_list<ReadTarget> targets) {
  return ReadFreeForm(source, count, std::span<const ReadTarget>(targets.begin(), targets.size()));
}

}  // namespace velor::text
