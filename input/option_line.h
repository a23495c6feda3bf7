#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"
#include "text/line_sink.h"

namespace velor {

// The option line is read in its first 72 columns.
inline constexpr int kOptionLineColumns = 72;

// One word slot of the option-line scanner: where its word starts (column,
// from 1; 0 while empty) and how many characters it has.
struct WordSlot {
  std::int32_t start = 0;
  std::int32_t count = 0;
  bool blank_seen = false;
  bool nonblank_seen = false;
};

// Slots 1 to 6 (index 0 unused). A word written right after "#" fills slot 1;
// the usual five words fill slots 2 to 6.
using WordSlots = std::array<WordSlot, 7>;

// Option words 1 to 5 (index 0 unused), 3 characters each: frequency unit,
// network parameter, data format, impedance keyword, reference impedance.
using OptionWords = std::array<FixedText<3>, 6>;

// Five blank option words: what a file without option line has.
OptionWords BlankOptionWords();

struct OptionLineScan {
  WordSlots slots{};
  OptionWords words = BlankOptionWords();
  // "#", at least one blank, exactly five words, the last one ending before
  // column 72.
  bool in_form = false;
};

// Scans an option line (its first character is "#"). Only the first 72
// columns count; nothing beyond the line or the six slots is read or written:
// words after the sixth slot are ignored, missing words stay blank.
OptionLineScan ScanOptionLine(std::string_view line);

// Whether velor takes the line as a Touchstone S-parameter header: in form,
// parameter "S" and impedance keyword "R".
bool IsSupportedHeader(const OptionLineScan& scan);

// Writes the five option words in 3-character fields 5 columns apart:
// "GHZ  S    RI   R    50 ".
void EchoOptionWords(text::LineSink& destination, const OptionWords& words);

}  // namespace velor
