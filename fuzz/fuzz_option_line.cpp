// Fuzz target: the Touchstone option-line scanner on arbitrary lines. The
// scan is compared with a plain model of the words of a line, and a line
// scans the same with and without the blank padding to 72 columns that the
// header scan gives it.
//
// Input: the line after its "#".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "input/option_line.h"
#include "text/line_sink.h"

namespace {

using velor::fuzz::Check;

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

struct Word {
  std::size_t column;  // from 1
  std::string_view text;
};

// The runs of non-blank characters in columns 2 to 72.
std::vector<Word> WordsOf(std::string_view line) {
  std::vector<Word> words;
  const std::size_t columns = std::min<std::size_t>(line.size(), velor::kOptionLineColumns);
  std::size_t i = 1;
  while (i < columns) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < columns && line[i] != ' ') ++i;
    words.push_back({start + 1, line.substr(start, i - start)});
  }
  return words;
}

void CheckScan(std::string_view line, const velor::OptionLineScan& scan) {
  const std::vector<Word> words = WordsOf(line);
  // A word right after "#" takes slot 1; the option words come from the
  // words after it.
  const std::size_t first = (!words.empty() && words[0].column == 2) ? 1 : 0;
  for (std::size_t k = 1; k <= 5; ++k) {
    const std::size_t index = first + k - 1;
    const std::string expected =
        index < words.size() ? std::string(words[index].text.substr(0, 3)) : std::string();
    Check(scan.words[k] == velor::FixedText<3>(expected), "an option word differs from the model");
  }
  const bool in_form = first == 0 && words.size() == 5 &&
                       words[4].column + words[4].text.size() - 1 < velor::kOptionLineColumns;
  Check(scan.in_form == in_form, "the form test differs from the model");
  Check(velor::IsSupportedHeader(scan) ==
            (in_form && scan.words[2] == "S  " && scan.words[4] == "R  "),
        "the header test differs from the model");
  for (std::size_t k = 1; k <= 6; ++k) {
    const velor::WordSlot& slot = scan.slots[k];
    Check(slot.count >= 0 && slot.start >= 0, "a word slot has a negative field");
    if (slot.start != 0) {
      Check(slot.start >= 2 && static_cast<std::size_t>(slot.start + slot.count - 1) <=
                                   std::min<std::size_t>(line.size(), velor::kOptionLineColumns),
            "a word slot reaches outside the line");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line = "#";
  line.append(reinterpret_cast<const char*>(data), size);

  const velor::OptionLineScan scan = velor::ScanOptionLine(line);
  CheckScan(line, scan);

  // The header scan hands over the first 72 columns, blank-padded.
  std::string padded = line.substr(0, velor::kOptionLineColumns);
  padded.resize(velor::kOptionLineColumns, ' ');
  const velor::OptionLineScan padded_scan = velor::ScanOptionLine(padded);
  Check(padded_scan.in_form == scan.in_form, "padding to 72 columns changes the form test");
  for (std::size_t k = 1; k <= 5; ++k) {
    Check(padded_scan.words[k] == scan.words[k], "padding to 72 columns changes an option word");
  }

  // The echo is one line of five 3-character fields, 5 columns apart. Words
  // with control bytes are shown escaped instead, so the line may be wider
  // but never carries a control byte to the terminal.
  velor::text::LineCollector echo;
  velor::EchoOptionWords(echo, scan.words);
  Check(echo.lines.size() == 1, "the option-word echo is not one line");
  bool word_controls = false;
  for (std::size_t k = 1; k <= 5; ++k) {
    for (const char c : scan.words[k].view()) word_controls = word_controls || IsControl(c);
  }
  bool echo_controls = false;
  for (const char c : echo.lines[0]) echo_controls = echo_controls || IsControl(c);
  Check(!echo_controls, "the option-word echo carries a control byte");
  Check(word_controls || echo.lines[0].size() <= 23,
        "the option-word echo is wider than its five fields");
  return 0;
}
