// Message boxes and file dialogs on screen, answered as a user would.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "desktop/frame_window.h"
#include "desktop/qt_platform.h"
#include "desktop/text_window.h"
#include "input/file_dialog.h"
#include "modal_driver.h"

namespace velor::qt {
namespace {

using testing::ModalDriver;

// Checks what the platform's message boxes and file dialogs return for the ways a user can end
// them. The calls under test block until they are answered, so a test first queues its steps on a
// ModalDriver, whose timer then acts from inside the blocked call. Steps are taken in the order
// they were queued, and the driver's destructor fails the test if one is left over. The fixture
// gives each test a new temporary folder, frame and platform.
class QuestionsTest : public ::testing::Test {
 protected:
  // Joins the name to the folder without checking that it exists, so it also serves for missing
  // files and folders.
  std::string Path(const std::string& name) const {
    return QDir(folder.path()).filePath(QString::fromStdString(name)).toStdString();
  }

  QTemporaryDir folder;
  FrameWindow frame;
  // Built from the frame, so it must be declared after it: members are constructed in order of
  // declaration and destroyed in reverse.
  QtPlatform platform{frame};
};

TEST_F(QuestionsTest, MessageBoxesReturnThePressedButtonsId) {
  struct Case {
    int style;
    QMessageBox::StandardButton press;
    int id;
  };
  const Case cases[] = {
      {platform::kYesNo, QMessageBox::Yes, platform::kYes},
      {platform::kYesNo, QMessageBox::No, platform::kNo},
      {platform::kAbortRetryIgnore, QMessageBox::Abort, platform::kAbort},
      {platform::kAbortRetryIgnore, QMessageBox::Retry, platform::kRetry},
      {platform::kAbortRetryIgnore, QMessageBox::Ignore, platform::kIgnore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A driver for each case: its destructor checks that this case's box was shown, and the
    // timeout, counted from construction, starts afresh.
    ModalDriver driver;
    driver.Answer(c.press, "Load another input data?", "VUVARA message");
    EXPECT_EQ(platform.ShowMessageBox("Load another input data?", "VUVARA message", c.style), c.id);
  }
}

// A read error's reason is in the text window's last lines: the window comes
// in front of the plots, scrolled to them, while the box asks.
TEST_F(QuestionsTest, AReadErrorShowsTheTextWindowsLastLines) {
  frame.show();
  // If all the text fitted in the window, the scroll bar's minimum and maximum would be equal and
  // the check below would hold without any scrolling.
  for (int i = 0; i < 200; ++i) platform.WriteTextLine("line " + std::to_string(i));
  platform.WriteTextLine("ERROR READING INPUT DATA: the reason");
  QScrollBar* bar = frame.text_window().verticalScrollBar();
  bar->setValue(0);  // the user read back
  platform.OpenChildWindow(10);
  // The plot has to be in front first, or finding the text window active later would prove
  // nothing.
  ASSERT_NE(frame.area().activeSubWindow(), frame.text_child());
  ModalDriver driver;
  // The checks sit in the step because they concern the state while the box is open; after
  // ShowMessageBox returns it would be too late.
  driver.Expect<QMessageBox>("read error", [&](QMessageBox& box) {
    EXPECT_EQ(frame.area().activeSubWindow(), frame.text_child());
    EXPECT_EQ(bar->value(), bar->maximum());
    box.button(QMessageBox::Abort)->click();
  });
  EXPECT_EQ(platform.ShowMessageBox("ERROR READING INPUT DATA", "VUVARA message",
                                    platform::kAbortRetryIgnore),
            platform::kAbort);
  EXPECT_TRUE(driver.done());
}

TEST_F(QuestionsTest, AMessageBoxOffersExactlyItsStylesButtons) {
  ModalDriver driver;
  // This box is not modal, so the driver finds it among the visible top-level windows by its
  // object name, "question".
  driver.Expect<QMessageBox>("read error", [](QMessageBox& box) {
    // The buttons are compared as one set of flags, so an extra button fails as well as a missing
    // one.
    EXPECT_EQ(box.standardButtons(), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    // File names are shown as they are, never as markup.
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    // The windows stay in use while it waits.
    EXPECT_FALSE(box.isModal());
    box.button(QMessageBox::Retry)->click();
  });
  EXPECT_EQ(platform.ShowMessageBox("ERROR READING <b>INPUT</b> DATA", "VUVARA message",
                                    platform::kAbortRetryIgnore),
            platform::kRetry);
}

TEST_F(QuestionsTest, EscapeOrClosingGivesTheAnswerThatStops) {
  struct Case {
    int style;
    int id;
  };
  const Case cases[] = {{platform::kYesNo, platform::kNo},
                        {platform::kAbortRetryIgnore, platform::kAbort}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ModalDriver driver;
    // reject() ends the box with no button clicked, so the expected id depends on the style alone.
    driver.Expect<QMessageBox>("box closed", [](QMessageBox& box) { box.reject(); });
    EXPECT_EQ(platform.ShowMessageBox("question", "VUVARA message", c.style), c.id);
  }
}

TEST_F(QuestionsTest, AClosedFrameAsksNothingAndStops) {
  frame.show();
  frame.close();
  // With no steps queued, the driver also closes a window it reports, so a question that did open
  // could not block the test.
  ModalDriver driver;  // any window shown now fails the test
  EXPECT_EQ(platform.ShowMessageBox("Load another input data?", "VUVARA message", platform::kYesNo),
            platform::kNo);
  EXPECT_EQ(platform.OpenFileDialog(platform::OpenFileRequest{}), std::nullopt);
  EXPECT_EQ(platform.AskReportFile(), std::nullopt);
  auto dialog = platform.LoadDialog(101);
  // A dialog is still handed out after the frame has closed; it is Run that answers with kCancel.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Run(), platform::kCancel);
}

TEST_F(QuestionsTest, OpenFileDialogHasTheRequestsSettings) {
  ModalDriver driver;
  driver.Expect<QFileDialog>("open file", [this](QFileDialog& dialog) {
    // The driver's Type looks up the "fileNameEdit" child, which belongs to Qt's own dialog and
    // not to a native one.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"Measurement files (*.s1p *.s2p *.txt *.prn)", "All Files (*)"}));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
    // AnyFile lets a name that does not exist be chosen even when opening; ExistingFile would
    // refuse it.
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    dialog.reject();
  });
  platform::OpenFileRequest request;
  request.proposed_name = Path("last.s1p");
  EXPECT_EQ(platform.OpenFileDialog(request), std::nullopt);
}

TEST_F(QuestionsTest, TypedNamesAreAcceptedAsUsersTypeThem) {
  { std::ofstream(Path("data.s1p")) << "1 2 3\n"; }
  struct Case {
    std::string typed;
    std::string returned;
  };
  const Case cases[] = {
      {"data.s1p", "data.s1p"},        // an existing file
      {"missing.s2p", "missing.s2p"},  // a name that does not exist is a choice too
      {"sweep", "sweep.txt"},          // no extension: "txt" added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalDriver driver;
    driver.Type(Path(c.typed));
    EXPECT_EQ(platform.OpenFileDialog(platform::OpenFileRequest{}), Path(c.returned));
  }
}

TEST_F(QuestionsTest, ANameInAFolderThatDoesNotExistIsRefused) {
  ModalDriver driver;
  driver.Type(Path("no-such-folder/data.txt"));
  driver.Expect<QMessageBox>("folder warning", [](QMessageBox& box) {
    EXPECT_NE(box.text().indexOf(QStringLiteral("does not exist")), -1);
    box.button(QMessageBox::Ok)->click();
  });
  // The refusal does not end the question: a file dialog is up again after the warning, and
  // cancelling it yields nullopt.
  driver.CancelFileDialog();
  EXPECT_EQ(platform.OpenFileDialog(platform::OpenFileRequest{}), std::nullopt);
}

TEST_F(QuestionsTest, TheNextFileDialogProposesTheLastChoice) {
  FileChoice choice;
  ModalDriver driver;
  driver.Type(Path("first.txt"));
  driver.Expect<QFileDialog>("second dialog", [this](QFileDialog& dialog) {
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "first.txt");
    dialog.reject();
  });
  FILEOPEN(platform, choice);
  EXPECT_EQ(choice.FILECHOSEN, 1);
  EXPECT_EQ(choice.FILEPATH, Path("first.txt"));
  FILEOPEN(platform, choice);
  // Cancelling clears FILECHOSEN but leaves the earlier FILEPATH in place, so a caller must test
  // FILECHOSEN before taking the path as a new choice.
  EXPECT_EQ(choice.FILECHOSEN, 0);
  EXPECT_EQ(choice.FILEPATH, Path("first.txt"));
}

TEST_F(QuestionsTest, RefusingTheReportFileAsksWhetherToEnd) {
  {
    SCOPED_TRACE("Yes ends the program");
    ModalDriver driver;
    driver.CancelFileDialog().Answer(
        QMessageBox::Yes, "No report file was chosen. End the program?", "VUVARA message");
    EXPECT_EQ(platform.AskReportFile(), std::nullopt);
  }
  {
    SCOPED_TRACE("No asks again");
    // The first block's driver is gone by now; two live drivers would both poll and act on the
    // same windows.
    ModalDriver driver;
    // Answer without a text accepts any wording, which the block above has checked. One
    // AskReportFile call goes through all three steps: cancel, No, then a second file dialog.
    driver.CancelFileDialog().Answer(QMessageBox::No).Type(Path("report.dat"));
    EXPECT_EQ(platform.AskReportFile(), Path("report.dat"));
  }
}

}  // namespace
}  // namespace velor::qt
