#include "results/record_text.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

namespace velor::results {
namespace {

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

std::string CellText(const FieldValue& value) {
  struct Visit {
    std::string operator()(NoValue) const { return {}; }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(Number n) const { return NumberText(n.value); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<std::string>& texts) const {
      std::string joined;
      for (const std::string& t : texts) {
        if (!joined.empty()) joined += "; ";
        joined += t;
      }
      return joined;
    }
  };
  return std::visit(Visit{}, value);
}

nlohmann::ordered_json JsonValue(const FieldValue& value) {
  struct Visit {
    nlohmann::ordered_json operator()(NoValue) const { return nullptr; }
    nlohmann::ordered_json operator()(int v) const { return v; }
    nlohmann::ordered_json operator()(Number n) const {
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

std::string CsvHeader() {
  std::vector<std::string> names;
  for (const RecordField& field : RecordFields()) names.emplace_back(field.name);
  return CsvLine(names);
}

std::string CsvRow(const std::vector<Field>& fields) {
  std::vector<std::string> cells;
  for (const RecordField& column : RecordFields()) {
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const Field& f) { return f.name == column.name; });
    cells.push_back(field == fields.end() ? std::string() : CellText(field->value));
  }
  return CsvLine(cells);
}

std::string JsonObject(const std::vector<Field>& fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const Field& field : fields) object[std::string(field.name)] = JsonValue(field.value);
  // Replace bytes that are not UTF-8 (a file name may hold any) rather than fail.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace velor::results
