#pragma once

#include "input/measurement_file.h"
#include "input/s21_sweep_file.h"
#include "text/outcome.h"

namespace velor {

// Reads a sweep file of columns: lines of "f Re Im", read as the S21 given,
// or, when the first data line holds the nine numbers of a two-port file
// ("f S11 S21 S12 S22", each a pair), S21 (S12 when `use_s12`) with S11 and
// S22 beside. '!' starts a comment anywhere; blanks, tabs and commas separate
// numbers; each line holds one point. Above the data the file may hold
// comment lines (a double quote at the start of a line is one too), an
// option line ("# GHZ S DB R 50": its data format RI, MA or DB holds for the
// values, its unit is a label only) or a heading of columns that says the
// form ("freq mag phase"; see column_heading.h). A '#' line that is not an
// option line is a comment, and may be that heading ("# f_Hz Re(S21)
// Im(S21)", as numpy's savetxt writes it). The frequencies must rise.
Outcome<S21SweepData> ReadS21Columns(TextLines& lines, bool use_s12);

}  // namespace velor
