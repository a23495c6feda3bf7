/*
 * Runs the command in this process without plots, lets it write its results to a temporary file,
 * and returns that file's lines as parsed JSON after checking the exit status.
 */
#include "api/command_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/headless_run.h"

namespace velor {

std::vector<nlohmann::json> CommandRecords(std::vector<std::string_view> args, int status) {
  namespace fs = std::filesystem;
  const fs::path results =
      fs::temp_directory_path() / ("velor-api-" + std::to_string(getpid()) + ".jsonl");
  // The arguments hold only a view of this string, so it must outlive the run.
  const std::string results_text = results.string();
  args.insert(args.begin(), {"--no-plots", "--results", results_text});
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunHeadless(args, "0", out, err), status) << err.str();
  std::vector<nlohmann::json> records;
  std::ifstream in(results);
  for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
  fs::remove(results);
  return records;
}

}  // namespace velor
