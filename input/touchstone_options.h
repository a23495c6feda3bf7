#pragma once

#include <string>
#include <string_view>

#include "text/fixed_text.h"
#include "text/outcome.h"

namespace velor {

enum class NetworkParameter { kS, kY, kZ };

// How a Touchstone option line is read: its words in any letter case and
// order, a word left out taking the published default (GHz, S, MA, R 50).
struct TouchstoneOptions {
  std::string unit = "GHZ";     // upper case; a label only
  std::string unit_as_written;  // empty when the unit was left out
  NetworkParameter parameter = NetworkParameter::kS;
  FixedText<3> format{"MA "};  // the data-format word the conversion takes
  std::string reference_text = "50";
  double reference = 50.0;  // ohms
  // True when the line holds exactly the five words unit, S, format, R and a
  // number, in that order, all but the unit (a label) in upper case: read as
  // the words say, with nothing left to tell the user.
  bool as_written = false;
};

// Reads the option line: `line` starts with "#"; a "!" and what follows it
// are a comment. H and G parameters, an unknown word, and for Y and Z data an
// R without a positive number are refused (the refusal names no line: the
// caller knows it).
Outcome<TouchstoneOptions> ReadOptionLine(std::string_view line);

// Hertz per unit of a frequency-unit word (HZ, KHZ, MHZ, GHZ in any letter
// case); 0 for any other word.
double HertzPerUnit(std::string_view unit);

// " Read as: GHZ S MA R 50" without the leading blank, with ", Y converted to
// S" or ", Z converted to S" for Y and Z data.
std::string ReadAsText(const TouchstoneOptions& options);

}  // namespace velor
