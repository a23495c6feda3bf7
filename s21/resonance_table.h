#pragma once

#include <string>
#include <vector>

#include "s21/s21_record.h"

namespace velor {

// The lines that open the report of a sweep's resonances: how many were
// found in which file, then one line per resonance (its number, FL, QL, Qi,
// Qc, depth in units of the noise, the neighbour fitted beside it, and its
// verdict: OK, the number of warnings, or NOT FITTED).
std::vector<std::string> ResonanceTableLines(const std::vector<S21Record>& records,
                                             const std::string& file);

// The line that heads a resonance's own block: its number and its band.
std::string ResonanceBlockHeading(const S21Record& record);

}  // namespace velor
