/*
 * Builds the boxes and file dialogs that a run waits on and turns each outcome into a plain value:
 * a button id, a path, or nothing. The low four bits of a style choose both the buttons and the
 * answer of StopAnswer(), which stands in when no button was pressed, so the two switches must
 * agree. AskMessageBox() is not modal and waits in its own event loop, while the file dialogs use
 * exec(). AskReportFileName() combines both: a refused file dialog leads to a question, whose
 * answer decides whether to ask again.
 */
#include "desktop/questions.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace velor::qt {
namespace {

struct ButtonId {
  QMessageBox::StandardButton button;
  int id;
};

// Read in both directions: from id to button for the escape button, from pressed button to id for
// the answer. A button added to ButtonsFor() needs a row here, or pressing it would give the stop
// answer.
constexpr ButtonId kButtonIds[] = {
    {QMessageBox::Ok, platform::kOk},         {QMessageBox::Cancel, platform::kCancel},
    {QMessageBox::Abort, platform::kAbort},   {QMessageBox::Retry, platform::kRetry},
    {QMessageBox::Ignore, platform::kIgnore}, {QMessageBox::Yes, platform::kYes},
    {QMessageBox::No, platform::kNo},
};

QMessageBox::StandardButtons ButtonsFor(int style) {
  // Higher bits are ignored: 0x23 has the low bits 3 and gives Yes, No and Cancel. Values not
  // listed get a lone OK.
  switch (style & 0xF) {
    case 1:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::kAbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case 5:
      return QMessageBox::Retry | QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

QMessageBox::StandardButton ButtonFor(int id) {
  for (const ButtonId& b : kButtonIds) {
    if (b.id == id) return b.button;
  }
  return QMessageBox::NoButton;
}

// Qt's own file dialog, which refuses a typed name whose folder does not
// exist when the request says so.
class FileDialog final : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const QString& caption, bool folder_must_exist)
      : QFileDialog(parent, caption), folder_must_exist_(folder_must_exist) {
    // The check in accept() relies on Qt's own dialog, which stays open as long as the base
    // accept() is not reached.
    setOption(QFileDialog::DontUseNativeDialog);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    if (folder_must_exist_ && !files.isEmpty()) {
      const QFileInfo chosen(files.first());
      // A chosen folder is left to the base class, which steps into it. For a file the parent must
      // exist: "/data/new/r.txt" is refused while "/data/new" is missing, and the return keeps the
      // dialog open for another name.
      if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
        QMessageBox::warning(this, windowTitle().isEmpty() ? QStringLiteral("Open") : windowTitle(),
                             QStringLiteral("The folder %1 does not exist.")
                                 .arg(QDir::toNativeSeparators(chosen.absolutePath())));
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  bool folder_must_exist_;
};

QString FilterFor(const platform::OpenFileRequest& request) {
  // "*.*" is every file where the pattern comes from; here it would leave out
  // names without a dot.
  const QString pattern = request.filter_pattern == "*.*"
                              ? QStringLiteral("*")
                              : QString::fromStdString(request.filter_pattern);
  // Qt reads the pattern from the brackets: the name "Data" with "*.dat" gives "Data (*.dat)".
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(request.filter_name), pattern);
}

}  // namespace

// Each answer must be a button that ButtonsFor() shows for the same style, since AskMessageBox()
// makes it the escape button. For Yes/No/Cancel (3) the stop is Cancel, not No.
int StopAnswer(int style) {
  switch (style & 0xF) {
    case 1:
    case 3:
    case 5:
      return platform::kCancel;
    case platform::kAbortRetryIgnore:
      return platform::kAbort;
    case platform::kYesNo:
      return platform::kNo;
    default:
      return platform::kOk;
  }
}

QString OpenFileTitle(const platform::OpenFileRequest& request) {
  // A title in the request wins over the port. Without one, port 2 gives "Port 2 file" and port 0
  // gives "Open".
  if (!request.title.empty()) return QString::fromStdString(request.title);
  if (request.port > 0) return QStringLiteral("Port %1 file").arg(request.port);
  return QStringLiteral("Open");
}

QStringList OpenFileFilters(const platform::OpenFileRequest& request) {
  // A request that names its own files (an S21 sweep's) offers them first.
  if (request.filter_pattern != "*.*") return {FilterFor(request), QStringLiteral("All Files (*)")};
  // Qt preselects the first filter, so the order decides what the dialog lists when it opens.
  return {QStringLiteral("Measurement files (*.s1p *.s2p *.txt *.prn)"), FilterFor(request)};
}

std::optional<QPoint> PlaceClear(const QSize& size, const QRect& within,
                                 const std::vector<QRect>& keep_visible) {
  // QRect's right and bottom are the last pixels inside, hence the ones. In a 1000 by 800 area at
  // (0, 0), a 200 by 100 box goes to (999 - 199, 799 - 99) = (800, 700).
  std::vector<QPoint> candidates = {
      within.bottomRight() - QPoint(size.width() - 1, size.height() - 1),
      QPoint(within.right() - size.width() + 1, within.top()),
      QPoint(within.left(), within.bottom() - size.height() + 1), within.topLeft()};
  constexpr int kGap = 8;
  for (const QRect& r : keep_visible) {
    candidates.emplace_back(r.right() + kGap, r.top());
    candidates.emplace_back(r.left(), r.bottom() + kGap);
    candidates.emplace_back(r.left() - size.width() - kGap, r.top());
    candidates.emplace_back(r.left(), r.top() - size.height() - kGap);
  }
  // The first candidate that lies wholly inside and meets no rectangle wins, so the bottom right
  // corner is preferred. A box larger than the area never fits and gives nothing.
  for (const QPoint& at : candidates) {
    const QRect box(at, size);
    if (!within.contains(box)) continue;
    bool clear = true;
    for (const QRect& r : keep_visible) clear = clear && !box.intersects(r);
    if (clear) return at;
  }
  return std::nullopt;
}

int AskMessageBox(QWidget* parent, const QString& text, const QString& caption, int style,
                  const std::vector<QRect>& keep_visible) {
  const bool error = (style & 0xF) == platform::kAbortRetryIgnore;
  QMessageBox box(error ? QMessageBox::Warning : QMessageBox::Question, caption, text,
                  ButtonsFor(style), parent);
  box.setTextFormat(Qt::PlainText);
  // Pressing Esc or closing the box then counts as this button.
  box.setEscapeButton(ButtonFor(StopAnswer(style)));
  if (!keep_visible.empty() && parent != nullptr) {
    // The box is not laid out before it is shown; this gives it a size that the placement can work
    // with.
    box.adjustSize();
    const QWidget* top = parent->window();
    const QRect within(top->mapToGlobal(QPoint(0, 0)), top->size());
    // The frame's decoration is not part of the box's size; leave room.
    const QSize outer = box.size() + QSize(8, 32);
    if (const auto at = PlaceClear(outer, within, keep_visible)) box.move(*at);
  }
  // The run waits for the answer; the windows already drawn stay in use
  // (zoom, read-out, the table). Closing the frame answers with the stop.
  box.setObjectName(QStringLiteral("question"));
  box.setWindowModality(Qt::NonModal);
  // exec() on the box would make it modal, so a local loop does the waiting. The connection is
  // made before show() so that the end of the box cannot be missed.
  QEventLoop waiting;
  QObject::connect(&box, &QDialog::finished, &waiting, &QEventLoop::quit);
  box.show();
  box.raise();
  box.activateWindow();
  waiting.exec();
  // With no button clicked this is NoButton, which no row of the table holds, so the stop answer
  // at the end applies.
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonId& b : kButtonIds) {
    if (b.button == pressed) return b.id;
  }
  return StopAnswer(style);
}

std::optional<std::string> AskOpenFile(QWidget* parent, const platform::OpenFileRequest& request,
                                       const QString& folder) {
  FileDialog dialog(parent, OpenFileTitle(request), request.folder_must_exist);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(OpenFileFilters(request));
  dialog.setDefaultSuffix(QString::fromStdString(request.default_extension));
  // A proposed name takes precedence over the folder. A folder that no longer exists is passed
  // over, and Qt picks the starting place.
  if (!request.proposed_name.empty()) {
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.proposed_name)));
  } else if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    dialog.setDirectory(folder);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // Made absolute and cleaned, "/data/x/../a.s1p" becomes "/data/a.s1p"; encodeName() turns it
  // into the bytes the file system uses.
  return QFile::encodeName(QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath()))
      .toStdString();
}

std::optional<std::string> AskReportFileName(QWidget* parent) {
  for (;;) {
    FileDialog dialog(parent, QStringLiteral("Report file"), true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    }
    // Only Yes leaves the loop without a file. Closing this question gives No through
    // StopAnswer(), so a new file dialog follows.
    if (AskMessageBox(parent, QStringLiteral("No report file was chosen. End the program?"),
                      QString::fromLatin1(kMessageCaption), platform::kYesNo) == platform::kYes) {
      return std::nullopt;
    }
  }
}

}  // namespace velor::qt
