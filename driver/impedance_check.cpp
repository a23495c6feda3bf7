/*
 * Turns the typed impedance into a usable float or a refusal worded for the user. The free-form
 * reader decides the value; only when it fails is the first item parsed again, to tell an overflow
 * from text that is no number.
 */
#include "driver/impedance_check.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "text/free_form.h"
#include "text/free_form_number.h"
#include "text/line_source.h"

namespace velor {

Outcome<float> TypedImpedance(std::string_view typed) {
  std::string_view shown = typed;
  // Blank text makes the search return npos; the clamp to size keeps remove_prefix within the
  // view.
  shown.remove_prefix(std::min(shown.find_first_not_of(" \t"), shown.size()));
  shown = shown.substr(0, shown.find_last_not_of(" \t") + 1);
  const std::string named = "The characteristic impedance \"" + std::string(shown) + "\"";
  const std::string out_of_range =
      named + " is out of range: it must be a number above 0, at most 3.4028235E+38.";
  text::TextLineSource source(typed);
  float value = 0.0F;
  if (text::ReadFreeForm(source, 1, {&value}) != text::ReadResult::kSuccess) {
    // The first number is the one read: is it one too large for its field,
    // of either sign?
    const std::string_view first = shown.substr(0, shown.find_first_of(" \t,/"));
    float ignored = 0.0F;
    if (text::ParseFreeFormNumber(first, ignored) == text::NumberResult::kOverflow) {
      return Refusal{0, out_of_range};
    }
    return Refusal{0, named + " is not a number."};
  }
  // The negated comparison refuses zero and negatives alike.
  if (!std::isfinite(value) || !(value > 0.0F)) return Refusal{0, out_of_range};
  return value;
}

}  // namespace velor
