/*
 * Tests the folder of each measurement file, then the plot folder, and compares files for clashes
 * last, so the earliest failure decides the message.
 */
#include "cli/command_line_paths.h"

#include <filesystem>
#include <system_error>

#include "cli/file_identity.h"

namespace velor {

Outcome<void> CheckCommandLinePaths(const CommandLine& line, const StandardStreams& streams) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& file : line.config.files) {
    // A bare name gains a parent to test: data.txt, run from /work, has /work checked.
    const fs::path path = platform::headless::SystemAbsolutePath(fs::path(file), ec);
    if (ec) return Refusal{0, file + ": " + ec.message()};
    if (!path.has_filename()) return Refusal{0, file + ": not a file name"};
    // Only the folder must exist; a missing file passes here.
    if (!fs::is_directory(path.parent_path(), ec)) {
      return Refusal{0, file + ": the folder " + path.parent_path().string() + " does not exist"};
    }
  }
  if ((line.config.write_plots || line.frequency_plots) &&
      !fs::is_directory(line.config.plot_dir, ec)) {
    if (fs::exists(line.config.plot_dir, ec)) {
      return Refusal{0, "the plot folder " + line.config.plot_dir + " is a file, not a folder"};
    }
    return Refusal{0, "the plot folder " + line.config.plot_dir + " does not exist"};
  }
  return CheckFileClashes(line, streams);
}

}  // namespace velor
