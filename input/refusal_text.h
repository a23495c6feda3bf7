#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/line_sink.h"

namespace velor {

// "<file> line <n>: <reason>", or "<file>: <reason>" when the reason concerns
// no line of the file.
std::string RefusalText(std::string_view file, std::int64_t line, std::string_view reason);

// Writes the text as free-form lines broken only between words, each line
// within the 79 columns of a free-form line; a word longer than a whole line
// is split where the free-form writer splits it.
void SayWrapped(text::LineSink& window, std::string_view text);

}  // namespace velor
