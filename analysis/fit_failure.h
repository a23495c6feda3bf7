#pragma once

#include <string_view>

namespace velor {

// Why a port could not be fitted. Such a port gets no results: the text
// window, the report and its plot say why instead.
enum class FitFailure {
  kNone,
  kTooFewPoints,  // fewer than three points
  kSingular,      // zero determinant, or nothing to normalise the error radii by
  kOutOfRange,    // a determinant or coefficient that is not a finite number
  kAllAtCentre,   // every weighted point at the centre of the chart
};

// The line that says so, without a leading blank; empty for kNone.
constexpr std::string_view FitFailureText(FitFailure failure) {
  switch (failure) {
    case FitFailure::kNone:
      return {};
    case FitFailure::kTooFewPoints:
      return "NOT ENOUGH DATA POINTS FOR THE FIT";
    case FitFailure::kSingular:
      return "THE FIT FAILED: SINGULAR NORMAL EQUATIONS";
    case FitFailure::kOutOfRange:
      return "THE FIT FAILED: NUMBERS OUT OF RANGE";
    case FitFailure::kAllAtCentre:
      return "THE FIT FAILED: ALL DATA AT THE CHART CENTRE";
  }
  return {};
}

}  // namespace velor
