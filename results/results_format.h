#pragma once

#include <optional>
#include <string_view>

namespace velor::results {

// The forms of a results file.
enum class ResultsFormat {
  kCsv,        // one header line, then one row per record (RFC 4180, CR LF)
  kJson,       // one array of record objects
  kJsonLines,  // one record object per line
};

// The form a name gives: "csv", "json" or "jsonl"; nothing for another name.
std::optional<ResultsFormat> ResultsFormatOfName(std::string_view name);

// The form a file's extension gives (".csv", ".json", ".jsonl", any case);
// nothing for another extension.
std::optional<ResultsFormat> ResultsFormatOfPath(std::string_view path);

}  // namespace velor::results
