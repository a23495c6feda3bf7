#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/line_source.h"
#include "text/outcome.h"

namespace velor {

// Bounds on a measurement file: what no analyser export comes near, and what
// keeps memory within a small multiple of the file whatever is named (a pipe
// that never ends, /dev/zero, a huge sparse file).
inline constexpr std::size_t kMaxMeasurementFileBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxMeasurementLineBytes = std::size_t{1} << 20;

// Reads a measurement file whole, once, into memory: a pipe or a FIFO works
// like a plain file, and reading it again from its first line opens nothing.
// Refused (with the line concerned, where there is one): a file that cannot
// be opened or read, one larger than kMaxMeasurementFileBytes, a line longer
// than kMaxMeasurementLineBytes (its line end not counted), a file written
// in UTF-16 or UTF-32.
Outcome<std::string> ReadMeasurementFileText(const std::string& path);

// The lines of a text held elsewhere, counted from 1; Rewind starts over at
// the first line. A line end is LF, CR LF or CR, in any file.
class TextLines final : public text::LineSource {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  bool ReadLine(std::string& line) override;
  // The next line without copying; false at the end of the text.
  bool Next(std::string_view& line);
  void Rewind() {
    next_ = 0;
    number_ = 0;
    last_ = {};
  }
  // The number of the line read last (0 before the first), and its text.
  std::int64_t number() const { return number_; }
  std::string_view last() const { return last_; }

 private:
  std::string_view text_;
  std::size_t next_ = 0;
  std::int64_t number_ = 0;
  std::string_view last_;
};

}  // namespace velor
