#pragma once

#include "input/file_refusal.h"
#include "input/reader.h"
#include "platform/platform.h"

namespace velor {

// Tells the user of a file the reader refused and takes the answer: the
// reason on the text window (a file that could not be read by its path, a
// line of its content by the file's name, nothing for a plain-column data
// line that is not numbers), then the box "ERROR READING INPUT DATA" with
// Abort, Retry and Ignore. Retry and Ignore read the port again; Abort, or a
// box closed otherwise, gives the load up.
AfterRefusal AskAfterRefusal(const FileRefusal& refusal, platform::Platform& platform);

}  // namespace velor
