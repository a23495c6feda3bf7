// The setup dialog's check of the characteristic impedance: what the run
// could not use is named with the bounds the command's --rc names.

#include "driver/impedance_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velor {
namespace {

TEST(TypedImpedanceTest, NamesWhyAnImpedanceCannotServe) {
  const std::string range =
      "\" is out of range: it must be a number above 0, at most 3.4028235E+38.";
  struct Case {
    const char* typed;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      // the first number counts, within single precision
      {"50.0", std::nullopt},
      {" 75 ohm", std::nullopt},
      {"3.4028235E+38", std::nullopt},
      {"1e-30", std::nullopt},
      // not a number
      {"abc", "The characteristic impedance \"abc\" is not a number."},
      {"  ", "The characteristic impedance \"\" is not a number."},
      // beyond the field, of either sign
      {"1e39", "The characteristic impedance \"1e39" + range},
      {"-1e39", "The characteristic impedance \"-1e39" + range},
      {" -3.5E+38 50", "The characteristic impedance \"-3.5E+38 50" + range},
      // a number, but no impedance
      {"0", "The characteristic impedance \"0" + range},
      {"-50", "The characteristic impedance \"-50" + range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Outcome<float> typed = TypedImpedance(c.typed);
    EXPECT_EQ(typed ? std::nullopt : std::optional(typed.refusal().reason), c.refusal);
  }
}

}  // namespace
}  // namespace velor
