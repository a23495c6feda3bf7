#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/data_format.h"
#include "text/outcome.h"

namespace velor {

// Whether a line is a heading of columns rather than data: its first word is
// not a number.
bool IsColumnHeading(std::string_view line);

// Whether a heading names its value columns: Re and Im, or a magnitude or a
// phase.
bool NamesValueColumns(std::string_view heading);

// The form a heading of columns names ("freq mag phase", "f Re(S21)
// Im(S21)", "Frequency (Hz), S21 (dB), Phase (rad)"), with the values'
// columns beside it to settle what the heading leaves open: a magnitude with
// a negative value is in dB, an angle beyond 2 pi in size is in degrees. The
// refusal, when neither the heading nor the values say, names what is open
// and quotes the heading escaped and cut.
Outcome<PairForm> FormOfHeading(std::string_view heading, std::span<const double> first,
                                std::span<const double> second);

}  // namespace velor
