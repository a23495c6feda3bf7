/*
 * Splits a heading line into lower-case words and matches them against the usual names of
 * real/imaginary and magnitude/phase columns. FormOfHeading first takes the form from the words,
 * then lets the column values settle what the words leave open, and refuses rather than guesses
 * when neither does. IsColumnHeading works without the word list: it only tries to parse the first
 * word as a number.
 */
#include "input/column_heading.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "text/free_form_number.h"
#include "text/printable_excerpt.h"

namespace velor {
namespace {

// The heading's words, lower case, split at anything but letters and digits.
std::vector<std::string> WordsOf(std::string_view heading) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string is valid but its contents are unspecified, so it must be cleared
      // before the next word is collected in it.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool Any(const std::vector<std::string>& words, bool (*test)(std::string_view)) {
  return std::any_of(words.begin(), words.end(), [test](const std::string& w) { return test(w); });
}

bool NamesRealAndImaginary(const std::vector<std::string>& words) {
  // Whole words are compared, not parts of words: "freq" contains "re" and "time" contains "im",
  // so a substring test would find a real or imaginary column in them.
  auto is = [&](std::initializer_list<std::string_view> names) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
      return std::find(names.begin(), names.end(), w) != names.end();
    });
  };
  return is({"re", "real"}) && is({"im", "imag", "imaginary"});
}

bool NamesPolar(const std::vector<std::string>& words) {
  return Any(words, [](std::string_view w) {
    return w.find("mag") != std::string_view::npos || w.find("db") != std::string_view::npos ||
           w.starts_with("amp") || w == "abs" || w.find("phase") != std::string_view::npos ||
           w.starts_with("ang") || w == "arg";
  });
}

}  // namespace

bool IsColumnHeading(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t,");
  // A line of nothing but blanks and commas has no first word and does not count as a heading.
  if (start == std::string_view::npos) return false;
  const std::size_t end = line.find_first_of(" \t,", start);
  const std::string_view word =
      line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  double value = 0.0;
  return text::ParseFreeFormNumber(word, value) == text::NumberResult::kNotANumber;
}

bool NamesValueColumns(std::string_view heading) {
  const std::vector<std::string> words = WordsOf(heading);
  return NamesRealAndImaginary(words) || NamesPolar(words);
}

Outcome<PairForm> FormOfHeading(std::string_view heading, std::span<const double> first,
                                std::span<const double> second) {
  const std::vector<std::string> words = WordsOf(heading);
  // This test must come before NamesPolar, whose search for "mag" also matches "imag": "freq real
  // imag" would otherwise be treated as a magnitude and phase.
  if (NamesRealAndImaginary(words)) return PairForm::kRealImaginary;
  const std::string quoted = "the heading '" + text::PrintableExcerpt(heading) + "'";
  if (!NamesPolar(words)) {
    return Refusal{0, quoted + " names neither Re and Im nor a magnitude and phase"};
  }
  bool decibel =
      Any(words, [](std::string_view w) { return w.find("db") != std::string_view::npos; });
  const bool linear = Any(words, [](std::string_view w) { return w.starts_with("lin"); });
  bool degrees = Any(words, [](std::string_view w) { return w.starts_with("deg"); });
  const bool radians = Any(words, [](std::string_view w) { return w.starts_with("rad"); });
  // What the values settle: a linear magnitude is never negative, an angle in
  // radians never beyond 2 pi in size.
  if (!decibel && !linear) {
    // One negative value is enough: -3.0 means dB. A column of 0.5 and 0.9 could be either, and so
    // could an empty one, so both are refused.
    decibel = std::any_of(first.begin(), first.end(), [](double v) { return v < 0.0; });
    if (!decibel) {
      return Refusal{0, quoted + " does not say whether the magnitude is in dB or linear"};
    }
  }
  if (!degrees && !radians) {
    // The limit is about 6.283: a phase of 90 or -45 must be in degrees, while a column that stays
    // within 3.1 leaves the unit open.
    degrees = std::any_of(second.begin(), second.end(),
                          [](double v) { return std::abs(v) > 2.0 * std::numbers::pi; });
    if (!degrees) {
      return Refusal{0, quoted + " does not say whether the phase is in degrees or radians"};
    }
  }
  // When the heading names both units of a kind, dB wins over linear and degrees win over radians.
  if (decibel) return degrees ? PairForm::kDecibelDegrees : PairForm::kDecibelRadians;
  return degrees ? PairForm::kMagnitudeDegrees : PairForm::kMagnitudeRadians;
}

}  // namespace velor
