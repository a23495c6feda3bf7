#pragma once

#include <string>
#include <vector>

namespace velor::text {

// One item of a parsed format. The root of a format is a group with a repeat
// count of one.
struct FormatItem {
  enum class Kind {
    kLiteral,   // 'text'
    kTab,       // Tn: the next character goes to column n
    kTabRight,  // TRn: move n columns to the right
    kNewLine,   // /
    kField,     // a data edit descriptor
    kGroup,     // r(...)
  };
  enum class Edit {
    kInteger,     // Iw, Iw.m
    kFixed,       // Fw.d
    kExponentE,   // Ew.d
    kExponentD,   // Dw.d
    kScientific,  // ESw.d
    kText,        // Aw, or A for the text's own length
  };

  Kind kind = Kind::kGroup;
  int repeat = 1;       // fields, new lines and groups
  std::string literal;  // kLiteral
  int column = 0;       // kTab: column counted from 1; kTabRight: columns to move
  Edit edit = Edit::kInteger;
  int width = 0;                  // w; -1 for A without a width
  int digits = 0;                 // d of F, E, D, ES; m of I (1 when not given)
  std::vector<FormatItem> items;  // kGroup
};

}  // namespace velor::text
