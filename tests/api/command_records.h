#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace velor {

// The records the velor command writes when run in-process with `args` (its
// options and files), read back from its JSON lines results file; the run
// is expected to end with `status`.
std::vector<nlohmann::json> CommandRecords(std::vector<std::string_view> args, int status = 0);

}  // namespace velor
