#pragma once

#include <QString>
#include <optional>
#include <string>

#include "shell/platform/platform.h"

class QWidget;

namespace velor::qt {

// The caption of the program's own questions.
inline constexpr const char* kMessageCaption = "VUVARA message";

// The answer a message box of this style gives when it is closed without a
// button, or not shown at all: the one that stops (No, Abort, Cancel, OK).
int StopAnswer(int style);

// A modal message box over `parent`, its buttons chosen by the low bits of
// the style (OK 0, OK/Cancel 1, Abort/Retry/Ignore 2, Yes/No/Cancel 3,
// Yes/No 4, Retry/Cancel 5); returns the pressed button's id. The text is
// shown as plain text, whatever characters a file name brings.
int AskMessageBox(QWidget* parent, const QString& text, const QString& caption, int style);

// The open-file dialog with the request's settings: the chosen path in the
// file system's encoding, or nothing on cancel.
std::optional<std::string> AskOpenFile(QWidget* parent, const platform::OpenFileRequest& request);

// Asks for the report file in a save-file dialog. Refusing asks whether to
// end the program: Yes gives nothing, No shows the file dialog again.
std::optional<std::string> AskReportFileName(QWidget* parent);

}  // namespace velor::qt
