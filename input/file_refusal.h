#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "input/refusal_text.h"
#include "text/outcome.h"

namespace velor {

// Why the reader refused a measurement file: the file, the line and the
// reason. The driver shows it with the read-error box; the command and the
// library name it whole.
struct FileRefusal {
  // What was refused, which decides how the text window tells of it.
  enum class Kind {
    // The file could not be read whole (opened, read, within the bounds),
    // before its name was echoed: the text window names it by its path.
    kUnreadable,
    // Its content, after the file-name echo: its name is enough.
    kContent,
    // A data line of a plain-column file with text where a number belongs:
    // the read-error box alone tells of it, as it always has.
    kNotNumbers,
  };

  std::string path;
  std::int64_t line = 0;  // counted from 1; 0 when the file as a whole
  std::string reason;
  Kind kind = Kind::kContent;
  int port = 0;  // the port the file was read for (1 or 2); 0 when not a port's

  static FileRefusal Of(std::string path, const Refusal& refusal, Kind kind) {
    return {std::move(path), refusal.line, refusal.reason, kind};
  }

  // "/meas/res1.s1p line 14: 2 numbers where a point needs 3", or
  // "/meas/res1.s1p: cannot open the file: ..." when no line.
  std::string Message() const { return RefusalText(path, line, reason); }

  friend bool operator==(const FileRefusal&, const FileRefusal&) = default;
};

}  // namespace velor
