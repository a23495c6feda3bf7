#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velor::text {

// The editing of one field of the formatted writer. Each function appends
// exactly `w` characters to `out` (the text field without a width appends the
// whole text). A value that does not fit gives `w` asterisks.

// Iw.m: at least m digits; with m = 0 a zero value is all blanks.
void EditInteger(std::string& out, int w, int m, std::int64_t value);

// Fw.d: d digits after the point.
void EditFixed(std::string& out, int w, int d, float value);
void EditFixed(std::string& out, int w, int d, double value);

// Ew.d and Dw.d: mantissa 0.d1...dd with the given exponent letter.
void EditExponential(std::string& out, int w, int d, char letter, float value);
void EditExponential(std::string& out, int w, int d, char letter, double value);

// ESw.d: one non-zero digit before the point and d after it.
void EditScientific(std::string& out, int w, int d, float value);
void EditScientific(std::string& out, int w, int d, double value);

// Aw: a shorter text is right-justified, a longer one cut to its first w
// characters; w < 0 writes the text whole.
void EditText(std::string& out, int w, std::string_view text);

}  // namespace velor::text
