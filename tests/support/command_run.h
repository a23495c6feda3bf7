#pragma once

// Runs the velor command in-process, as a test of any folder calls it.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/headless_run.h"

namespace velor::testing {

struct CommandResult {
  int status = 0;
  std::string out;  // the text window
  std::string err;  // message boxes and the reason of a stop
};

// `velor ARGS...` with SOURCE_DATE_EPOCH 0.
inline CommandResult RunCommand(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out;
  std::ostringstream err;
  CommandResult result;
  result.status = RunHeadless(views, "0", out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace velor::testing
