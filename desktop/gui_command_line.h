// What velor-gui answers from its command line before it opens a window:
// --help and --version print and end the program, with or without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velor::qt {

struct GuiCommandLineAnswer {
  int exit_status = 0;
  std::string out;  // for standard output
};

// The answer to `args` (without the program name) when the command line asks
// for information or is wrong; nothing when the program is to open its
// windows (Qt's own options and the measurement files are left to it).
std::optional<GuiCommandLineAnswer> AnswerGuiCommandLine(const std::vector<std::string_view>& args);

}  // namespace velor::qt
