#pragma once

#include <QString>
#include <optional>

namespace velor::qt {

// One unit of a file's frequency as a power of ten of hertz ("HZ" 0, "KHZ"
// 3, "MHZ" 6, "GHZ" 9; any case, blanks around ignored); nothing for a unit
// not known.
std::optional<int> HertzPower(const QString& unit);

// A value as the results table shows it: every digit the value holds, as a
// plain number a spreadsheet reads. A value that a 32-bit result holds
// exactly is written as that 32-bit value ("0.0125", not the digits of its
// binary widening); "nan", "inf" and "-inf" as the results files write them.
QString TableNumber(double value);

// The same value in a unit 10^power times smaller ("9.412346" GHz at power 9
// gives "9412346000" Hz): the digits shifted, none made up by the scaling.
QString TableNumber(double value, int power);

}  // namespace velor::qt
