#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QWidget;

namespace velor::qt {

// The caption of the program's own questions.
inline constexpr const char* kMessageCaption = "VUVARA message";

// The answer a message box of this style gives when it is closed without a
// button, or not shown at all: the one that stops (No, Abort, Cancel, OK).
int StopAnswer(int style);

// A message box over `parent` that leaves the other windows in use while it
// waits (a nested event loop), its buttons chosen by the low bits of
// the style (OK 0, OK/Cancel 1, Abort/Retry/Ignore 2, Yes/No/Cancel 3,
// Yes/No 4, Retry/Cancel 5); returns the pressed button's id. The text is
// shown as plain text, whatever characters a file name brings. The box is
// placed so that it covers none of the `keep_visible` screen rectangles
// where it can (the texts of the chart just drawn), else where Qt puts it.
int AskMessageBox(QWidget* parent, const QString& text, const QString& caption, int style,
                  const std::vector<QRect>& keep_visible = {});

// Where a window of `size` goes inside `within` (screen coordinates) without
// covering any of `keep_visible`: the corners of `within` are tried, then
// places beside each rectangle; nothing when none is free.
std::optional<QPoint> PlaceClear(const QSize& size, const QRect& within,
                                 const std::vector<QRect>& keep_visible);

// The open-file dialog's title: the port whose file is asked for.
QString OpenFileTitle(const platform::OpenFileRequest& request);
// Its filters: the measurement files first, then the request's own; a
// request that names its own files (not "*.*"): those, then all files.
QStringList OpenFileFilters(const platform::OpenFileRequest& request);

// The open-file dialog with the request's settings: the chosen path in the
// file system's encoding, or nothing on cancel. Without a proposed name it
// opens in `folder` when one is given.
std::optional<std::string> AskOpenFile(QWidget* parent, const platform::OpenFileRequest& request,
                                       const QString& folder = {});

// Asks for the report file in a save-file dialog. Refusing asks whether to
// end the program: Yes gives nothing, No shows the file dialog again.
std::optional<std::string> AskReportFileName(QWidget* parent);

}  // namespace velor::qt
