/*
 * Explains a refused file on the text window, as far as its kind calls for, then turns the message
 * box's button into the caller's next step. A content refusal for "data/a.txt" names just "a.txt".
 */
#include "driver/read_error_box.h"

#include <filesystem>
#include <string>

#include "input/refusal_text.h"

namespace velor {

AfterRefusal AskAfterRefusal(const FileRefusal& refusal, platform::Platform& platform) {
  platform::TextWindowSink window(platform);
  switch (refusal.kind) {
    case FileRefusal::Kind::kUnreadable:
      // The file's name was not echoed yet: its whole path says which file.
      SayWrapped(window, RefusalText(refusal.path, refusal.line, refusal.reason));
      break;
    case FileRefusal::Kind::kContent: {
      const std::string name = std::filesystem::path(refusal.path).filename().string();
      SayWrapped(window, RefusalText(name, refusal.line, refusal.reason));
      break;
    }
    case FileRefusal::Kind::kNotNumbers:
      break;
  }
  const int answer = platform.ShowMessageBox("ERROR READING INPUT DATA", "VUVARA message",
                                             platform::kAbortRetryIgnore);
  // Giving up is the fallback for every answer but Retry and Ignore, so an unexpected one cannot
  // keep a caller's read loop going.
  return answer == platform::kRetry || answer == platform::kIgnore ? AfterRefusal::kReadAgain
                                                                   : AfterRefusal::kGiveUp;
}

}  // namespace velor
