/*
 * Puts modal questions to the user through Qt's message box and file dialog, and turns the answers
 * into the platform layer's ids and paths. The low four bits of a style choose both the buttons
 * and the answer that stands in when none was pressed, so the two switches have to agree. The file
 * questions run a dialog subclass that can turn down a name in a missing folder. Asking for the
 * report file alternates between that dialog and a Yes/No box until one of them settles it.
 */
#include "shell/platform/qt/questions.h"

#include <QDir>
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

// Read in both directions: ButtonFor goes from id to button, AskMessageBox from button to id. A
// button offered by ButtonsFor but absent here would be reported as the style's stop answer.
constexpr ButtonId kButtonIds[] = {
    {QMessageBox::Ok, platform::kOk},         {QMessageBox::Cancel, platform::kCancel},
    {QMessageBox::Abort, platform::kAbort},   {QMessageBox::Retry, platform::kRetry},
    {QMessageBox::Ignore, platform::kIgnore}, {QMessageBox::Yes, platform::kYes},
    {QMessageBox::No, platform::kNo},
};

QMessageBox::StandardButtons ButtonsFor(int style) {
  // Only the low four bits count: 0x24 is masked to 4 and gives Yes and No. An unlisted value gets
  // a single OK, matching the default of StopAnswer.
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
    // In Qt's own widget dialog accept() runs while the dialog is still open, so refusing a name
    // can keep it there. Set in the constructor, the option precedes the properties the callers
    // set, as Qt asks.
    setOption(QFileDialog::DontUseNativeDialog);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    if (folder_must_exist_ && !files.isEmpty()) {
      const QFileInfo chosen(files.first());
      // For /a/b/x.s1p with /a/b missing, neither the name nor its parent is a folder, so the name
      // is refused. A name that is itself a folder goes on to Qt's own handling.
      if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
        QMessageBox::warning(this, windowTitle().isEmpty() ? QStringLiteral("Open") : windowTitle(),
                             QStringLiteral("The folder %1 does not exist.")
                                 .arg(QDir::toNativeSeparators(chosen.absolutePath())));
        // Leaving without the base class's accept() keeps the dialog open for another try.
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
  // Qt reads the patterns from the parentheses: a name of Data with *.* becomes "Data (*)". Both
  // arguments go in with one arg() call, so a %2 inside the name is not taken for a marker.
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(request.filter_name), pattern);
}

}  // namespace

// The answer must be among the buttons ButtonsFor offers for the same style, because AskMessageBox
// makes it the escape button. Styles 1, 3 and 5 share a case since each of them has Cancel.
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

int AskMessageBox(QWidget* parent, const QString& text, const QString& caption, int style) {
  const bool error = (style & 0xF) == platform::kAbortRetryIgnore;
  QMessageBox box(error ? QMessageBox::Warning : QMessageBox::Question, caption, text,
                  ButtonsFor(style), parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(ButtonFor(StopAnswer(style)));
  box.exec();
  // Without a clicked button this is NoButton, which matches no table entry, so the loop falls
  // through to the stop answer.
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonId& b : kButtonIds) {
    if (b.button == pressed) return b.id;
  }
  return StopAnswer(style);
}

std::optional<std::string> AskOpenFile(QWidget* parent, const platform::OpenFileRequest& request) {
  FileDialog dialog(parent, QString::fromStdString(request.title), request.folder_must_exist);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile makes Qt itself refuse a name that is not there; AnyFile lets a new name through,
  // leaving only the folder check in accept().
  dialog.setFileMode(request.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilter(FilterFor(request));
  dialog.setDefaultSuffix(QString::fromStdString(request.default_extension));
  if (!request.proposed_name.empty()) {
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.proposed_name)));
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // The path is made absolute first and then tidied as text, so /a/b/../x comes back as /a/x
  // without resolving symbolic links.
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
    // Closing this box counts as No and shows a new file dialog, so the loop ends only with a
    // chosen file or an explicit Yes.
    if (AskMessageBox(parent, QStringLiteral("No report file was chosen. End the program?"),
                      QString::fromLatin1(kMessageCaption), platform::kYesNo) == platform::kYes) {
      return std::nullopt;
    }
  }
}

}  // namespace velor::qt
