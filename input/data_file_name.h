#pragma once

#include <string_view>

#include "text/fixed_text.h"

namespace velor {

// The short name of a data file as the report and the plot show it: the base
// name of the absolute path cut or blank-padded to 16 characters, the
// extension (from the last dot of the file name on) cut or padded to 4, then
// 20 blanks. "/meas/res1.s1p" gives "res1", 12 blanks, ".s1p", 20 blanks.
FixedText<40> MakeDataFileName(std::string_view path);

}  // namespace velor
