#pragma once

#include <string_view>

#include "input/measurement_file.h"
#include "input/measurement_set.h"
#include "input/reader_state.h"
#include "text/line_sink.h"
#include "text/outcome.h"

namespace velor {

// Where the points of a Touchstone file go: S11 to `first`, and S22 to
// `second` when it is given (a two-port run from one two-port file).
struct TouchstoneTargets {
  MeasurementSet* first = nullptr;
  MeasurementSet* second = nullptr;
  FixedText<3>* funit = nullptr;
  // Whether a one-port file is refused (input type s2p).
  bool needs_two_ports = false;
  // Port 1 also takes lines beginning with a double quote at the top as
  // comments.
  bool quote_comments = false;
};

// Reads a Touchstone file, version 1 or 2, one or two ports: "!" begins a
// comment anywhere, words and keywords in any letter case, Y and Z data
// converted to S, noise data passed over. The option line is echoed to
// `window` (its words into reader.SLOT and reader.OPTION, as the classic
// reader shows them), followed by a "Read as:" line when the values are read
// otherwise than its upper-case words as written say. A file without option
// line is read as real and imaginary parts. `file_name` decides the port
// count of a version 1 file by its extension (.s1p, .s2p); any other name by
// the count of numbers on the first data line (3 or more: one port, 9 or
// more: two ports). A version 1 point takes the first numbers of its line
// and passes over any after them; a line with fewer is refused.
// Refused with the line (0 when the file as a whole) and the reason, for
// example "2 numbers where a point needs 3"; the targets then hold what was
// read before the refusal.
Outcome<void> ReadTouchstone(TextLines& lines, std::string_view file_name,
                             const TouchstoneTargets& targets, ReaderState& reader,
                             text::LineSink& window);

}  // namespace velor
