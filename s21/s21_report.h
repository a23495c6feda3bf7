#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "s21/s21_fit_result.h"

namespace velor {

// The report block of a notch or transmission fit: a heading with the file,
// then one line per result with its 1-sigma and unit. `frequency_unit` is
// the sweep's ("Hz"), or empty when the file does not say.
std::vector<std::string> S21ReportLines(const S21Fit& fit, const std::string& file,
                                        const std::string& frequency_unit,
                                        const std::string& reading_note = {});

// The lines that say why a sweep could not be fitted (S21FitFailureText).
std::vector<std::string> S21FailureLines(std::string_view reason, const std::string& file);

// A warning line as the text window and the report take it: broken between
// words into lines of at most 79 columns, each part after the first set in
// by three blanks. A word longer than a line keeps its own line.
std::vector<std::string> S21WarningLines(std::string_view warning);

}  // namespace velor
