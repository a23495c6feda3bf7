// Whole runs of the program through the real windows: the test answers the
// setup dialog, the file dialogs and the message boxes as a user would, and
// compares the text window with the headless velor command's output.

#include "desktop/desktop_run.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "desktop/frame_window.h"
#include "desktop/plot_view.h"
#include "desktop/template_dialog.h"
#include "desktop/text_window.h"
#include "modal_driver.h"
#include "qt_test_support.h"

namespace velor::qt {
namespace {

using testing::ChooseItem;
using testing::ModalDriver;
using testing::ServeUntil;
using testing::TypeInto;

// VELOR_QT_FIXTURES comes from the build and must expand to a string literal. The two paths below
// are built from this one, so it has to stay above them: objects in one file are initialised in
// the order they are defined.
const std::string kFixtures = VELOR_QT_FIXTURES;
const std::string kOnePort = kFixtures + "/one_port_s11.txt";
const std::string kTwoPort = kFixtures + "/two_port.s2p";

// Clicks the real button instead of calling accept(), so the button's own connection is exercised
// as well. The dialog must hold a QPushButton under kOk, because the cast's result is used
// unchecked.
void PressOk(TemplateDialog& dialog) {
  qobject_cast<QPushButton*>(dialog.Control(platform::kOk))->click();
}

// Each test queues its answers on a ModalDriver first and then calls RunToEnd, since the windows
// open while that call is serving events. Every test gets a frame and a run of its own.
class DesktopRunTest : public ::testing::Test {
 protected:
  // Starts the run and serves the windows until it ends.
  void RunToEnd() {
    // The same moment as SOURCE_DATE_EPOCH in HeadlessLines, because charts from both programs are
    // compared as exact text. Change the two together, and keep this before Start().
    run.platform().SetClock([] { return platform::LocalDateTime{2026, 12, 16, 9, 5, 7, 0}; });
    run.Start();
    // A failed ASSERT returns from this helper only, so the calling test still carries on to its
    // own checks and clean-up.
    ASSERT_TRUE(ServeUntil([this] { return run.finished(); })) << "the run did not end";
  }

  // Keeps the order of frame.plots(), so comparing with a list checks the order of the windows as
  // well as their titles.
  std::vector<std::string> PlotTitles() {
    std::vector<std::string> titles;
    for (PlotView* view : frame.plots()) titles.push_back(view->Title().toStdString());
    return titles;
  }

  // The headless command's standard output for the same answers; its plot
  // files go to `plot_dir` when one is given, drawn at the run's clock.
  static std::vector<std::string> HeadlessLines(const QStringList& args,
                                                const QString& plot_dir = {}) {
#ifdef VELOR_COMMAND
    QProcess velor;
    // Starts from the inherited environment so that the child keeps what it needs to run, such as
    // its library paths; only the clock is added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOURCE_DATE_EPOCH", "1797411907");  // 2026-12-16 09:05:07 UTC
    velor.setProcessEnvironment(environment);
    const QStringList plots =
        plot_dir.isEmpty() ? QStringList{"--no-plots"} : QStringList{"--plot-dir", plot_dir};
    velor.start(QStringLiteral(VELOR_COMMAND), plots + args);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void and this
    // one returns the lines.
    EXPECT_TRUE(velor.waitForFinished(30000));
    EXPECT_EQ(velor.exitCode(), 0) << velor.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : velor.readAllStandardOutput().split('\n')) {
      lines.push_back(line.toStdString());
    }
    // Output that ends in a newline splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Only that one is dropped, so blank lines printed at the end still count in the
    // comparison. Empty output gives an empty list.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
#else
    // A build without VELOR_COMMAND makes the comparing tests fail instead of passing with nothing
    // compared.
    ADD_FAILURE() << "the velor command is not built";
    return {};
#endif
  }

  // Declared before the run that is built on it: members are constructed in this order and
  // destroyed in reverse, so the frame outlives the run.
  FrameWindow frame;
  DesktopRun run{frame};
};

// Loads the same file twice in one run: Yes leads to a second file dialog, No ends the questions.
// The headless command is therefore given the path twice.
TEST_F(DesktopRunTest, OnePortRunMatchesTheHeadlessCommand) {
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Answer(QMessageBox::Yes, "Load another input data?", "VUVARA message")
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?", "VUVARA message");
  RunToEnd();
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(run.error().isEmpty()) << run.error().toStdString();
  EXPECT_FALSE(frame.closed());  // the frame stays for reading

  const std::vector<std::string> lines = frame.text_window().Lines();
  EXPECT_EQ(lines,
            HeadlessLines({QString::fromStdString(kOnePort), QString::fromStdString(kOnePort)}));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Input file type = f, Re(S11), Im(S11)");
  // Only the first 17 characters, the length of "VELOR FOR WINDOWS", are compared; whatever
  // follows them may change.
  EXPECT_EQ(frame.about_text().left(17).toStdString(), "VELOR FOR WINDOWS");

  // One plot window per data set, numbered on through the run.
  EXPECT_EQ(PlotTitles(), (std::vector<std::string>{"PLOT  10", "PLOT  11"}));
  // Asks isHidden() and not !isVisible(): the test does not show the frame itself, and a child of
  // an unshown parent is not visible even when nobody has hidden it.
  for (QMdiSubWindow* child : frame.area().subWindowList()) EXPECT_FALSE(child->isHidden());
}

TEST_F(DesktopRunTest, TwoPortRunHasAPlotWindowPerPort) {
  ModalDriver driver;
  driver
      .Expect<TemplateDialog>("setup dialog",
                              [](TemplateDialog& d) {
                                // The leading space belongs to the item's text. If this assertion
                                // fails it leaves only the handler, and OK is not pressed.
                                ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)),
                                                       " Touchstone S 2port"));
                                qobject_cast<QRadioButton*>(d.Control(1008))->click();
                                PressOk(d);
                              })
      .Type(kTwoPort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd();
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(run.error().isEmpty()) << run.error().toStdString();
  // Must live until the loop below has read the charts, since its destructor deletes the folder
  // and the files in it.
  QTemporaryDir plot_dir;
  EXPECT_EQ(frame.text_window().Lines(),
            HeadlessLines({"--input-type", "s2p", "--two-port", QString::fromStdString(kTwoPort)},
                          plot_dir.path()));
  EXPECT_EQ(PlotTitles(), (std::vector<std::string>{"PLOT  10", "PLOT  11"}));
  // Each window holds the chart the headless command draws, item for item.
  for (PlotView* view : frame.plots()) {
    // Unit 10 is taken as port 1 and any other as port 2; the title check above has already pinned
    // the units down to 10 and 11.
    const std::string port = view->window().unit() == 10 ? "port 1 of 2" : "port 2 of 2";
    bool found = false;
    for (const platform::DisplayItem& item : view->window().items()) found |= item.text == port;
    EXPECT_TRUE(found) << port;
    QFile headless(
        QDir(plot_dir.path()).filePath(QStringLiteral("plot-%1.svg").arg(view->window().unit())));
    ASSERT_TRUE(headless.open(QIODevice::ReadOnly)) << headless.fileName().toStdString();
    // Compares the whole SVG text, so a change in number format or item order fails here even if
    // the picture looks the same.
    EXPECT_EQ(platform::RenderSvg(view->window()), headless.readAll().toStdString());
  }
}

// A report file that cannot be written stops the run with a box that says why.
TEST_F(DesktopRunTest, AFatalErrorIsShownAndEndsTheRun) {
  QTemporaryDir folder;
  // A folder of that name cannot be opened as a file for writing, whatever rights the test runs
  // with, which a read-only file would not guarantee.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("report.dat")));  // a folder, not a file
  ModalDriver driver;
  driver
      .Expect<TemplateDialog>(
          "setup dialog",
          [](TemplateDialog& d) {
            ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1000)), " short output"));
            PressOk(d);
          })
      .Expect<TemplateDialog>(
          "second showing",
          [](TemplateDialog& d) {
            // A relative name, which meets the folder made above only because the current
            // directory is switched before the run starts.
            ASSERT_TRUE(TypeInto(*qobject_cast<QLineEdit*>(d.Control(1005)), "report.dat"));
            PressOk(d);
          })
      .Expect<QMessageBox>("error box", [](QMessageBox& box) {
        EXPECT_NE(box.text().indexOf(QStringLiteral("report.dat")), -1) << box.text().toStdString();
        box.button(QMessageBox::Ok)->click();
      });
  // The current directory belongs to the whole process, so it is put back for later tests, and
  // before the temporary folder is removed. This happens even if RunToEnd fails, as its assertion
  // does not leave the test.
  const QString was = QDir::currentPath();
  QDir::setCurrent(folder.path());
  RunToEnd();
  QDir::setCurrent(was);
  EXPECT_TRUE(driver.done());
  EXPECT_FALSE(run.error().isEmpty());
}

// An impedance the run could not read is refused by the dialog itself, which
// stays open with the edit ready for a new value.
TEST_F(DesktopRunTest, TheSetupDialogRefusesAnImpedanceThatIsNotANumber) {
  frame.show();
  ModalDriver driver;
  driver
      .Expect<TemplateDialog>("setup dialog",
                              [](TemplateDialog& d) {
                                ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)),
                                                       "f, Re(Zin), Im(Zin)"));
                                PressOk(d);
                              })
      .Expect<TemplateDialog>(
          "second showing",
          [](TemplateDialog& d) {
            ASSERT_TRUE(TypeInto(*qobject_cast<QLineEdit*>(d.Control(1004)), "abc"));
            PressOk(d);
          })
      .Expect<QMessageBox>("refusal",
                           [](QMessageBox& box) {
                             EXPECT_EQ(box.text(),
                                       "The characteristic impedance \"abc\" is not a number.");
                             box.button(QMessageBox::Ok)->click();
                           })
      .Expect<TemplateDialog>("the dialog, still open",
                              [](TemplateDialog& d) {
                                auto* edit = qobject_cast<QLineEdit*>(d.Control(1004));
                                EXPECT_EQ(edit->text(), "abc");
                                // The whole text is selected, so the next key typed replaces it.
                                EXPECT_EQ(edit->selectedText(), "abc");
                                // A number the field cannot hold, of either sign.
                                ASSERT_TRUE(TypeInto(*edit, "-1e39"));
                                PressOk(d);
                              })
      .Expect<QMessageBox>("range",
                           [](QMessageBox& box) {
                             // "-1e39" does parse as a number, so it gets the range message and
                             // not the one for "abc". It is below 0, and its size is also beyond
                             // the largest float, 3.4028235E+38.
                             EXPECT_EQ(box.text(),
                                       "The characteristic impedance \"-1e39\" is out of range: "
                                       "it must be a number above 0, at most 3.4028235E+38.");
                             box.button(QMessageBox::Ok)->click();
                           })
      .Expect<TemplateDialog>("the dialog, open again",
                              [](TemplateDialog& d) {
                                qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
                              })
      .Answer(QMessageBox::Yes, "The setup was cancelled. Quit velor?");
  RunToEnd();
  EXPECT_TRUE(driver.done());
  // Neither the refusals nor the cancelled setup count as an error of the run.
  EXPECT_TRUE(run.error().isEmpty());
}

TEST_F(DesktopRunTest, CancelInTheSetupDialogAsksThenEndsTheProgram) {
  frame.show();
  ModalDriver driver;
  driver
      .Expect<TemplateDialog>("setup dialog",
                              [](TemplateDialog& d) {
                                qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
                              })
      .Answer(QMessageBox::Yes, "The setup was cancelled. Quit velor?");
  RunToEnd();
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(run.error().isEmpty());
  EXPECT_TRUE(frame.closed());
  EXPECT_TRUE(frame.text_window().Lines().empty());
  EXPECT_TRUE(frame.plots().empty());
}

TEST_F(DesktopRunTest, ABlankReportFileNameIsAskedFor) {
  struct Case {
    const char* name;
    bool choose;
  };
  const Case cases[] = {{"a report file chosen", true}, {"the program ended", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so a report written by the first cannot satisfy or spoil the
    // file check of the second.
    QTemporaryDir folder;
    const std::string report = QDir(folder.path()).filePath("report.dat").toStdString();
    // Hides the fixture's frame, so each case starts with fresh windows. RunToEnd drives the
    // fixture's own run, which is why the steps are spelled out below.
    FrameWindow frame;
    frame.show();
    DesktopRun run(frame);
    ModalDriver driver;
    driver
        .Expect<TemplateDialog>(
            "setup dialog",
            [](TemplateDialog& d) {
              ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1000)), " short output"));
              PressOk(d);
            })
        .Expect<TemplateDialog>("second showing", [](TemplateDialog& d) {
          ASSERT_TRUE(TypeInto(*qobject_cast<QLineEdit*>(d.Control(1005)), ""));
          PressOk(d);
        });
    // Both branches extend the queue after the second showing. Choosing a file lets the run go on
    // to the input data; cancelling brings the question that ends the program.
    if (c.choose) {
      driver.Type(report).Type(kOnePort).Answer(QMessageBox::No);
    } else {
      driver.CancelFileDialog().Answer(QMessageBox::Yes,
                                       "No report file was chosen. End the program?");
    }
    run.Start();
    ASSERT_TRUE(ServeUntil([&run] { return run.finished(); }));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(run.error().isEmpty()) << run.error().toStdString();
    // The frame closes only when the user ends the program; after a completed run it stays open,
    // and the report exists only in that case.
    EXPECT_EQ(frame.closed(), !c.choose);
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(report)), c.choose);
  }
}

TEST_F(DesktopRunTest, ClosingTheFrameEndsTheRunWithoutFurtherQuestions) {
  frame.show();
  ModalDriver driver;  // nothing after the setup dialog may be shown
  driver.Expect<TemplateDialog>("setup dialog", [this](TemplateDialog& d) {
    // Closes the frame while the modal dialog is still open, then presses OK, so the run goes on
    // from the dialog with its frame already closed.
    frame.close();
    PressOk(d);
  });
  RunToEnd();
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(frame.closed());
  const std::vector<std::string> lines = frame.text_window().Lines();
  // Guards the next line: back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), " file loading was cancelled");
}

TEST(DesktopProgramTest, WithoutADisplayItSaysSoAndStops) {
  QProcess gui;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM has to go too: an inherited value such as "offscreen" would let Qt start with
  // no display at all.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  gui.setProcessEnvironment(environment);
  gui.start(QStringLiteral(VELOR_GUI), QStringList{});
  ASSERT_TRUE(gui.waitForFinished(30000));
  // Checked apart from the code, which means something only after a normal exit; a Qt program that
  // aborts for want of a platform plugin would fail here.
  EXPECT_EQ(gui.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(gui.exitCode(), 1);
  EXPECT_TRUE(gui.readAllStandardError().startsWith("velor-gui: no display"));
}

}  // namespace
}  // namespace velor::qt
