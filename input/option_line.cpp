/*
 * Splits an option line into word slots by column, copies slots 2 to 6 into five 3-character
 * words, and judges or echoes those words. The scan records the layout as well as the words, so a
 * caller can insist on the strict form or use just the words.
 */
#include "input/option_line.h"

#include <algorithm>
#include <cstddef>

#include "text/formatted_writer.h"
#include "text/printable_excerpt.h"

namespace velor {

OptionWords BlankOptionWords() {
  OptionWords words;
  for (FixedText<3>& word : words) word = "   ";
  return words;
}

OptionLineScan ScanOptionLine(std::string_view line) {
  OptionLineScan scan;
  const int columns = static_cast<int>(std::min<std::size_t>(line.size(), kOptionLineColumns));
  WordSlots& slots = scan.slots;
  int current = 1;
  bool beyond_slots = false;
  // Column 1 holds the "#". In "# GHZ S RI R 50" the blank in column 2 closes slot 1 while it is
  // empty, so GHZ starts slot 2 at column 3 and 50 starts slot 6 at column 14. Only ' ' separates
  // words; a tab counts as a character of a word.
  for (int column = 2; column <= columns; ++column) {
    const char c = line[static_cast<std::size_t>(column - 1)];
    if (c == ' ') {
      slots[current].blank_seen = true;
      continue;
    }
    slots[current].nonblank_seen = true;
    if (slots[current].blank_seen) {
      // A blank and then a character: a new word begins.
      if (current == 6) {
        beyond_slots = true;
        break;
      }
      ++current;
    }
    if (slots[current].start == 0) slots[current].start = column;
    ++slots[current].count;
  }

  for (int k = 1; k <= 5; ++k) {
    const WordSlot& slot = slots[k + 1];
    if (slot.start == 0) continue;
    const std::size_t first = static_cast<std::size_t>(slot.start - 1);
    // A longer word is cut to its first three characters.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(slot.count), 3);
    scan.words[k] = line.substr(first, length);
  }

  const WordSlot& last = slots[6];
  // A word that reaches column 72 might go on past the scan, so it is not in form: start 70 with 3
  // characters ends at 72 and fails.
  scan.in_form = slots[1].start == 0 && last.start != 0 && !beyond_slots &&
                 last.start + last.count - 1 < kOptionLineColumns;
  return scan;
}

bool IsSupportedHeader(const OptionLineScan& scan) {
  return scan.in_form && scan.words[2] == "S  " && scan.words[4] == "R  ";
}

void EchoOptionWords(text::LineSink& destination, const OptionWords& words) {
  static const text::Format kEcho = text::Format::Parse("(A3,TR2,A3,TR2,A3,TR2,A3,TR2,A3)");
  // Words holding control bytes are shown with them escaped, so the line is
  // safe on a terminal; such a line is no longer in the words' columns.
  bool controls = false;
  // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
  // bytes.
  for (int i = 1; i <= 5; ++i) {
    for (const char c : words[i].view()) {
      controls = controls || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    }
  }
  if (controls) {
    std::string line;
    for (int i = 1; i <= 5; ++i) {
      line += (i > 1 ? "  " : "") + text::PrintableExcerpt(words[i].view());
    }
    destination.WriteLine(line);
    return;
  }
  text::WriteFormatted(
      destination, kEcho,
      {words[1].view(), words[2].view(), words[3].view(), words[4].view(), words[5].view()});
}

}  // namespace velor
