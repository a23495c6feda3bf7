#pragma once

#include "input/measurement_set.h"
#include "input/reader_state.h"
#include "text/fixed_text.h"
#include "text/line_source.h"

namespace velor {

// What a data line holds for one point.
enum class PointLayout {
  kFirstPair,  // frequency and a pair; the rest of the line is passed over
  kLastPair,   // frequency, three pairs passed over, then the pair (S22 of a
               // two-port Touchstone file)
};

// How the data lines of a port ended.
enum class DataEnd {
  kEndOfFile,      // the points read are complete; an incomplete last point
                   // is not counted
  kReadError,      // text that is not a number where a number was expected
  kTooManyPoints,  // the file holds more than MAXPOINTS points
};

// Reads points from `source` into `set` from point reader.n on, converting
// each pair by option word 3 and adding 1 to reader.n per point. When
// `funit` is given it receives option word 1 at every stored point. Nothing is
// stored beyond MAXPOINTS.
DataEnd ReadDataLines(text::LineSource& source, PointLayout layout, ReaderState& reader,
                      MeasurementSet& set, FixedText<3>* funit);

}  // namespace velor
