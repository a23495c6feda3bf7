/*
 * Turns the text of a Touchstone option line into settings, and settings back into a sentence for
 * the user. The line is cut at its comment, split at blanks and matched word by word in upper
 * case, so order and letter case do not matter. What the words leave out keeps the defaults of
 * TouchstoneOptions.
 */
#include "input/touchstone_options.h"

#include <array>
#include <cctype>
#include <vector>

#include "text/free_form_number.h"
#include "text/printable_excerpt.h"

namespace velor {
namespace {

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The views point into `text`, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

// The 0.0 for an unknown word also serves ReadOptionLine as its test for whether a word is a unit.
double HertzPerUnit(std::string_view unit) {
  const std::string word = Upper(unit);
  return word == "HZ" ? 1.0 : word == "KHZ" ? 1e3 : word == "MHZ" ? 1e6 : word == "GHZ" ? 1e9 : 0.0;
}

Outcome<TouchstoneOptions> ReadOptionLine(std::string_view line) {
  TouchstoneOptions options;
  std::string_view body = line.substr(line.empty() ? 0 : 1);
  body = body.substr(0, body.find('!'));
  const std::vector<std::string_view> words = Words(body);

  bool unit_seen = false;
  bool parameter_seen = false;
  bool format_seen = false;
  bool reference_seen = false;
  bool reference_ok = true;
  // Each kind of word is taken once. A second one fails its `seen` test and falls through to the
  // refusal: in "# GHZ MHZ" the word MHZ is refused.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string word = Upper(words[i]);
    if (!unit_seen && HertzPerUnit(word) != 0.0) {
      unit_seen = true;
      options.unit = word;
      options.unit_as_written = std::string(words[i]);
    } else if (!parameter_seen && word.size() == 1 &&
               std::string_view("SYZHG").find(word[0]) != std::string_view::npos) {
      parameter_seen = true;
      if (word == "H" || word == "G") {
        return Refusal{0, word + " parameters cannot be read; velor reads S, Y and Z data"};
      }
      options.parameter = word == "S"   ? NetworkParameter::kS
                          : word == "Y" ? NetworkParameter::kY
                                        : NetworkParameter::kZ;
    } else if (!format_seen && (word == "MA" || word == "DB" || word == "RI")) {
      format_seen = true;
      // The blank pads the two letters to the three characters of the format field.
      options.format = word + " ";
    } else if (!reference_seen && word == "R") {
      reference_seen = true;
      // An R that ends the line keeps the default of 50 ohms.
      if (i + 1 < words.size()) {
        ++i;
        options.reference_text = std::string(words[i]);
        double value = 0.0;
        // A bad value is only noted here, because the parameter letter may still follow: "# R 0 S"
        // is accepted, "# R 0 Z" is refused after the loop.
        reference_ok = text::ParseFreeFormNumber(words[i], value) == text::NumberResult::kOk &&
                       value > 0.0 && value < 1e30;
        if (reference_ok) options.reference = value;
      }
    } else {
      return Refusal{
          0, "option line: '" + text::PrintableExcerpt(words[i]) + "' is not a Touchstone option"};
    }
  }

  // S data need no reference impedance; Y and Z data are converted with it.
  if (!reference_ok && options.parameter != NetworkParameter::kS) {
    return Refusal{0, "option line: '" + text::PrintableExcerpt(options.reference_text) +
                          "' is not a reference impedance in ohms"};
  }
  // The five words of the classic form, in upper case, say it all.
  // The unit is a label only: its letter case changes nothing.
  options.as_written = words.size() == 5 && words[0] == options.unit_as_written &&
                       words[1] == "S" && words[2] == options.format.trimmed() && words[3] == "R";
  return options;
}

// "# mhz z ri r 75" gives "Read as: MHZ Z RI R 75, Z converted to S"; the impedance is shown as
// typed, not as parsed.
std::string ReadAsText(const TouchstoneOptions& options) {
  const char* parameter = options.parameter == NetworkParameter::kS   ? "S"
                          : options.parameter == NetworkParameter::kY ? "Y"
                                                                      : "Z";
  std::string text = "Read as: " + options.unit + " " + parameter + " " +
                     std::string(options.format.trimmed()) + " R " + options.reference_text;
  if (options.parameter != NetworkParameter::kS) {
    text += std::string(", ") + parameter + " converted to S";
  }
  return text;
}

}  // namespace velor
