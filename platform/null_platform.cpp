/*
 * Stands in for a user and a screen: output is recorded on request, and dialogs are answered from
 * the options, which are used up call by call.
 */
#include "platform/null_platform.h"

#include <utility>

namespace velor::platform {

// The base is initialised first, so keep_plots is read before the options are moved.
NullPlatform::NullPlatform(Options options)
    : DisplayListPlatform(options.keep_plots), options_(std::move(options)) {}

void NullPlatform::WriteTextLine(std::string_view line) {
  if (options_.keep_lines) lines.emplace_back(line);
}

int NullPlatform::ShowMessageBox(std::string_view text, std::string_view, int style) {
  ++message_boxes;
  if (options_.keep_lines) boxes.emplace_back(text);
  if (style != kAbortRetryIgnore) return kNo;
  // With retries at 2, two boxes return kRetry and the next kAbort.
  if (options_.retries > 0) {
    --options_.retries;
    return kRetry;
  }
  return kAbort;
}

std::optional<std::string> NullPlatform::OpenFileDialog(const OpenFileRequest&) {
  ++file_dialogs;
  if (options_.files.empty()) return std::nullopt;
  // A single remaining path is copied, not removed, and so answers every later request.
  if (options_.repeat_last && options_.files.size() == 1) return options_.files.front();
  std::string path = std::move(options_.files.front());
  options_.files.pop_front();
  return path;
}

}  // namespace velor::platform
