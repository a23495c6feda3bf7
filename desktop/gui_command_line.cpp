/*
 * Checks the arguments for the help and version options and hands back the text to print, leaving
 * printing and exiting to the caller.
 */
#include "desktop/gui_command_line.h"

namespace velor::qt {

namespace {

constexpr std::string_view kUsage =
    "Usage: velor-gui [FILE]...\n"
    "The velor desktop program: measures the Q factor of microwave resonators\n"
    "from reflection data, with windows, dialogs and Smith charts on screen.\n"
    "FILEs (.s1p, .s2p, plain columns) answer the first run's file choices.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken as well.\n"
    "The velor command runs the same program without a screen.\n";

}  // namespace

std::optional<GuiCommandLineAnswer> AnswerGuiCommandLine(
    const std::vector<std::string_view>& args) {
  // The first match decides: `--version --help` answers with the version.
  for (const std::string_view arg : args) {
    // Words after a bare -- are not options, so `-- --help` gets no answer here.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return GuiCommandLineAnswer{0, std::string(kUsage)};
    if (arg == "--version") {
      return GuiCommandLineAnswer{0, "velor-gui " VELOR_VERSION "\n"};
    }
  }
  return std::nullopt;
}

}  // namespace velor::qt
