#pragma once

#include <string>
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
  // The transmission of a two-port file, S21 (S12 when `transmission_s12`),
  // for a transmission sweep: a one-port file is refused, the frequencies
  // must rise and every value must be finite.
  MeasurementSet* transmission = nullptr;
  bool transmission_s12 = false;
  FixedText<3>* funit = nullptr;
  // The "Read as:" line without its leading blank, when one is written.
  std::string* read_as = nullptr;
  // Whether a one-port file is refused (input type s2p).
  bool needs_two_ports = false;
  // Port 1 also takes lines beginning with a double quote at the top as
  // comments.
  bool quote_comments = false;
};

// The port count a Touchstone file's name says: 1 for .s1p, 2 for .s2p, N
// for .sNp (any letter case); 0 when the name does not say.
int TouchstonePortsOfName(std::string_view file_name);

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
