/*
 * Opens the report under the given name, or under the platform's answer when that name has zero
 * length. Blanks are not trimmed here, and a missing answer throws before the report is touched.
 */
#include "driver/report_opening.h"

#include <optional>
#include <string>

#include "text/fatal_error.h"

namespace velor {

void OpenReportFile(std::string_view name, text::ReportFile& report, platform::Platform& platform) {
  std::string path(name);
  if (path.empty()) {
    std::optional<std::string> chosen = platform.AskReportFile();
    if (!chosen || chosen->empty()) {
      throw FatalError("the report file name is blank and no report file was chosen");
    }
    path = *chosen;
  }
  report.Open(path);
}

}  // namespace velor
