// The velor command: the program without a screen, answered from the command
// line (see cli/headless_run.h).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/headless_run.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  velor::PrepareStandardStreams();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return velor::RunHeadless(args, std::getenv("SOURCE_DATE_EPOCH"), std::cout, std::cerr,
                            {STDOUT_FILENO, STDERR_FILENO});
}
