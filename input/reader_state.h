#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/option_line.h"
#include "text/fixed_text.h"

namespace velor {

// The reader's own state, kept between calls; nothing outside the reader
// reads it. Arrays are numbered from 1 (index 0 unused).
struct ReaderState {
  // The path of each port's file as the echo shows it: 60 characters.
  std::array<FixedText<60>, 3> PORTFILE;
  // The same paths whole: a file is opened and named by its full path, however
  // long it is.
  std::array<std::string, 3> port_path;
  // The lines read as text at the top of a file (comments, option line, the
  // first data line before the rewind, the three header lines of an HP Lotus
  // file), and the line just read.
  std::array<FixedText<72>, 7> HEADER;
  FixedText<72> LINE;
  OptionWords OPTION = BlankOptionWords();
  WordSlots SLOT{};
  // The number the next point of the port being read will get.
  std::int32_t n = 1;
};

}  // namespace velor
