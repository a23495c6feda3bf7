/*
 * Turns a record's fields into one CSV line or one JSON object, without a line end. For CSV, the
 * columns chosen by the run's kind set the cells: each value becomes text, is made inert for
 * spreadsheets, then quoted. For JSON, the fields are written in the order given, and texts take a
 * path of their own that copes with bytes that are not UTF-8. A header and its rows line up only
 * when both are asked for the same kind of run.
 */
#include "results/record_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "text/printable_excerpt.h"

namespace velor::results {
namespace {

// A text cell that a spreadsheet would take for a formula (= + - @, or a tab
// or CR before one) gets a leading apostrophe, which makes it inert; a cell
// that is a number as it stands is left as it is.
std::string InertCellText(std::string text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) {
    return text;
  }
  double number = 0.0;
  const char* end = text.data() + text.size();
  // from_chars takes a leading minus but not a plus, so the plus is skipped: "+5" is read as "5".
  const auto [ptr, ec] = std::from_chars(text.data() + (text.front() == '+' ? 1 : 0), end, number);
  // The whole text must be the number: "-3" stays, while "-3 dB" stops at the space and becomes
  // "'-3 dB".
  if (ec == std::errc() && ptr == end) return text;
  return "'" + text;
}

// A text as a JSON string. A text that is not UTF-8 (a file name may hold
// any bytes) keeps each stray byte as the lone surrogate U+DC80 + byte, as
// Python's os.fsdecode does, so names stay distinct and os.fsencode gives
// the bytes back.
std::string JsonString(const std::string& text) {
  std::size_t i = 0;
  bool utf8 = true;
  while (i < text.size() && utf8) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else if (const std::size_t length = text::Utf8SequenceLength(text, i); length > 0) {
      i += length;
    } else {
      utf8 = false;
    }
  }
  // By default dump throws on a text that is not UTF-8, so only a text that passed the scan goes
  // to it whole.
  if (utf8) return nlohmann::ordered_json(text).dump(-1, ' ', false);
  std::string out = "\"";
  for (i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : text::Utf8SequenceLength(text, i);
    if (length == 0) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\udc";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
      ++i;
      continue;
    }
    // Dumping the single character escapes it where JSON needs that; the quotes dump puts round it
    // are cut off.
    const std::string piece = nlohmann::ordered_json(text.substr(i, length)).dump(-1, ' ', false);
    out += piece.substr(1, piece.size() - 2);
    i += length;
  }
  return out + "\"";
}

std::string CsvCell(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Only texts go through InertCellText; a Number of -0.5 is written as it is.
std::string CellText(const FieldValue& value) {
  struct Visit {
    std::string operator()(NoValue) const { return {}; }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(Number n) const { return NumberText(n.value); }
    std::string operator()(const std::string& s) const { return InertCellText(s); }
    std::string operator()(const std::vector<std::string>& texts) const {
      std::string joined;
      for (const std::string& t : texts) {
        if (!joined.empty()) joined += "; ";
        joined += t;
      }
      return InertCellText(joined);
    }
  };
  return std::visit(Visit{}, value);
}

nlohmann::ordered_json JsonValue(const FieldValue& value) {
  struct Visit {
    nlohmann::ordered_json operator()(NoValue) const { return nullptr; }
    nlohmann::ordered_json operator()(int v) const { return v; }
    nlohmann::ordered_json operator()(Number n) const {
      // JSON has no such numbers and the library would write null, which here means a field with
      // no value.
      if (!std::isfinite(n.value)) return NumberText(n.value);
      return n.value;
    }
    nlohmann::ordered_json operator()(const std::string& s) const { return s; }
    nlohmann::ordered_json operator()(const std::vector<std::string>& texts) const { return texts; }
  };
  return std::visit(Visit{}, value);
}

}  // namespace

std::string CsvLine(std::span<const std::string> cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvCell(cells[i]);
  }
  return line;
}

std::string CsvHeader(RunRecords records) {
  std::vector<std::string> names;
  for (const RecordField* field : ColumnsOf(records)) names.emplace_back(field->name);
  return CsvLine(names);
}

std::string CsvRow(const std::vector<Field>& fields, RunRecords records) {
  std::vector<std::string> cells;
  for (const RecordField* column : ColumnsOf(records)) {
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const Field& f) { return f.name == column->name; });
    // A field left out and one holding NoValue both end as an empty cell; JSON keeps them apart,
    // as a missing key and null.
    cells.push_back(field == fields.end() ? std::string() : CellText(field->value));
  }
  return CsvLine(cells);
}

std::string JsonObject(const std::vector<Field>& fields) {
  std::string object = "{";
  for (const Field& field : fields) {
    if (object.size() > 1) object += ',';
    object += JsonString(std::string(field.name)) + ':';
    // Texts are taken out before JsonValue, whose dump would throw on a file name that is not
    // UTF-8.
    if (const auto* text = std::get_if<std::string>(&field.value)) {
      object += JsonString(*text);
    } else if (const auto* texts = std::get_if<std::vector<std::string>>(&field.value)) {
      object += '[';
      for (std::size_t i = 0; i < texts->size(); ++i) {
        object += (i > 0 ? "," : "") + JsonString((*texts)[i]);
      }
      object += ']';
    } else {
      object += JsonValue(field.value).dump(-1, ' ', false);
    }
  }
  return object + "}";
}

}  // namespace velor::results
