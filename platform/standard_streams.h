#pragma once

namespace velor {

// Makes the standard streams safe before any file is opened. A stream that
// was closed at start (`velor ... >&-`) is opened on /dev/null: otherwise
// the next file opened, such as the report, would take its descriptor and
// get text-window lines or messages written into it. SIGPIPE is ignored, so
// a reader that goes away shows as a write error the run reports, instead
// of ending the program without a word.
void PrepareStandardStreams();

}  // namespace velor
