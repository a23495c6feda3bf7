/*
 * Maps a format name or a path's extension to a ResultsFormat through one shared list of names.
 */
#include "results/results_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velor::results {

std::optional<ResultsFormat> ResultsFormatOfName(std::string_view name) {
  // Case matters here: "CSV" matches nothing, though the path "a.CSV" gives kCsv.
  if (name == "csv") return ResultsFormat::kCsv;
  if (name == "json") return ResultsFormat::kJson;
  if (name == "jsonl") return ResultsFormat::kJsonLines;
  return std::nullopt;
}

std::optional<ResultsFormat> ResultsFormatOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // Keeps a directory's dot out of it: "runs.csv/out" has no extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A leading dot marks no extension, so ".csv" alone gives nothing.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ResultsFormatOfName(extension);
}

}  // namespace velor::results
