#pragma once

#include "input/reader_state.h"
#include "text/line_sink.h"
#include "text/line_source.h"

namespace velor {

// How the scan of a file's first lines ended.
enum class HeaderEnd {
  kOptionLine,  // after the option line: the data begin on the next line
  kOtherLine,   // at the first line that is neither comment nor option line:
                // the file must be read again from its first line
  kEndOfFile,   // the file ended (or failed) before either
};

// Reads the lines at the top of a file: "!" lines, and for port 1 also lines
// beginning with a double quote, are comments; a "#" line is the option line,
// scanned into reader.SLOT and reader.OPTION and echoed to `window` with the
// unsupported-header message when it fails the test. The lines go into
// reader.HEADER as far as its six lines reach; later ones are only scanned.
HeaderEnd ScanHeader(text::LineSource& source, int iport, ReaderState& reader,
                     text::LineSink& window);

// Takes the option line in reader.LINE: scans it into the reader's slots and
// words and echoes it.
void TakeOptionLine(int iport, ReaderState& reader, text::LineSink& window);

// Reads one line as text into reader.LINE and, while k is at most 6, into
// header line k. False at the end of the source.
bool ReadHeaderLine(text::LineSource& source, int k, ReaderState& reader);

}  // namespace velor
