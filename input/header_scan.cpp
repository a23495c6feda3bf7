/*
 * Reads a file's first lines one by one until an option line, a line of data or the end, leaving
 * the last line read in reader.LINE for TakeOptionLine to scan.
 */
#include "input/header_scan.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/free_form.h"

namespace velor {

bool ReadHeaderLine(text::LineSource& source, int k, ReaderState& reader) {
  std::string line;
  if (!source.ReadLine(line)) return false;
  reader.LINE = line;
  // Header lines count from 1, so entry 0 is never written here; a larger k still reads the line
  // into LINE.
  if (k >= 1 && k < static_cast<int>(reader.HEADER.size())) reader.HEADER[k] = reader.LINE;
  return true;
}

void TakeOptionLine(int iport, ReaderState& reader, text::LineSink& window) {
  const OptionLineScan scan = ScanOptionLine(reader.LINE.view());
  reader.SLOT = scan.slots;
  reader.OPTION = scan.words;
  text::WriteFreeForm(window, {std::string_view("Touchstone S format definition:")});
  EchoOptionWords(window, reader.OPTION);
  if (!IsSupportedHeader(scan)) {
    // The two ports' messages differ in the case of their first letter.
    const std::string_view message =
        iport == 1 ? "not a supported Touchstone header" : "Not a supported Touchstone header";
    // The message does not stop the read: the scanned words stay in the reader, and ScanHeader
    // still returns kOptionLine.
    text::WriteFreeForm(window, {message});
  }
}

HeaderEnd ScanHeader(text::LineSource& source, int iport, ReaderState& reader,
                     text::LineSink& window) {
  // k stops counting past the header area, so no file length can overflow it.
  for (int k = 1; ReadHeaderLine(source, k, reader); k = std::min(k + 1, 7)) {
    const char first = reader.LINE[0];
    // For port 2 a line starting with a double quote is no comment and ends the scan as
    // kOtherLine.
    if (first == '!' || (iport == 1 && first == '"')) continue;
    if (first == '#') {
      TakeOptionLine(iport, reader, window);
      return HeaderEnd::kOptionLine;
    }
    return HeaderEnd::kOtherLine;
  }
  return HeaderEnd::kEndOfFile;
}

}  // namespace velor
