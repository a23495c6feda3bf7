#include "input/file_dialog.h"

namespace velor {

void FILEOPEN(platform::Platform& platform, FileChoice& choice, int port) {
  platform::OpenFileRequest request;
  request.port = port;
  request.proposed_name = choice.FILEPATH;
  // Every failure of the dialog counts as a choice not made.
  std::optional<std::string> chosen = platform.OpenFileDialog(request);
  if (chosen && !chosen->empty()) {
    // The buffer holds 511 characters and its NUL; a longer path is kept
    // whole, since cutting it would open another file.
    choice.FILEPATH = *chosen;
    choice.FILECHOSEN = 1;
  } else {
    choice.FILECHOSEN = 0;
  }
}

}  // namespace velor
