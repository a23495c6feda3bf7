#pragma once

#include <string_view>

#include "platform/platform.h"
#include "text/report_file.h"

namespace velor {

// Creates or replaces the report file `name` (its field's text, blanks
// around it dropped). A blank name is asked of the user; refusing to name
// one ends the run with FatalError, as does a file that cannot be created or
// that another run holds.
void OpenReportFile(std::string_view name, text::ReportFile& report, platform::Platform& platform);

}  // namespace velor
