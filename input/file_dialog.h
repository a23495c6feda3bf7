#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace velor {

// The open-file dialog's result. FILEPATH keeps the path chosen last, so the
// next dialog proposes it again; FILECHOSEN is nonzero when the last dialog
// returned a file.
struct FileChoice {
  std::string FILEPATH;  // empty at program start: no name proposed
  std::int32_t FILECHOSEN = 0;
};

// Shows the open-file dialog ("All Files", the last path proposed, "txt"
// added to a typed name without extension, a name that does not exist
// accepted) and sets FILEPATH and FILECHOSEN. `port` tells the dialog whose
// file it asks for (0: not said).
void FILEOPEN(platform::Platform& platform, FileChoice& choice, int port = 0);

}  // namespace velor
