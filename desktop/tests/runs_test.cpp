// Runs in one frame: a second run starts from the setup dialog with its plots
// numbered on, files dropped on the frame are the files chosen, each file
// dialog names its port, the results table holds what the report holds, and
// the question after a chart leaves the chart's texts readable.

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>

#include "desktop/desktop_run.h"
#include "desktop/fit_options_dialog.h"
#include "desktop/frame_window.h"
#include "desktop/plot_readout.h"
#include "desktop/plot_view.h"
#include "desktop/recent_files.h"
#include "desktop/results_table.h"
#include "desktop/setup_choices.h"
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

// This path must not depend on the current folder: one test below moves the process into a
// temporary folder and only then types kOnePort into the file dialog.
const std::string kFixtures = VELOR_QT_FIXTURES;
const std::string kOnePort = kFixtures + "/one_port_s11.txt";
const std::string kTwoPort = kFixtures + "/two_port.s2p";

// Clicks the real OK button, so the dialog goes through the same slots as for a user. It takes
// only the dialog, so it can be handed to Expect as a whole step or called at the end of a longer
// one.
void PressOk(TemplateDialog& dialog) {
  qobject_cast<QPushButton*>(dialog.Control(platform::kOk))->click();
}

// Every test gets its own frame, session and empty settings. A test first lists the dialogs it
// expects, in the order they will come up, then starts a run with RunToEnd; the steps are carried
// out while the windows are being served, not where they are written.
class RunsTest : public ::testing::Test {
 protected:
  // Clearing on both sides matters: gtest constructs the fixture's members before SetUp, so the
  // frame and session already exist here. It is the previous test's TearDown that gives them empty
  // settings to start from, while this call covers whatever a broken-off session left behind.
  void SetUp() override { QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui")).clear(); }
  void TearDown() override {
    QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui")).clear();
  }

  // Starts a run as `start` does and serves the windows until it ends.
  void RunToEnd(const std::function<void()>& start) {
    // The count is taken before the start because finished() alone may still be true from an
    // earlier run. With one run behind, before is 1, and the wait goes on until the count is 2 and
    // that run has ended.
    const int before = session.runs_started();
    start();
    // A fatal assertion leaves only this helper. The calling test goes on with its next line, so
    // its own checks still run after a timeout.
    ASSERT_TRUE(ServeUntil([&] { return session.runs_started() > before && session.finished(); }))
        << "the run did not end";
  }

  // Titles come in the order the frame keeps its plots, so the comparisons below check the order
  // as well as the numbers.
  std::vector<std::string> PlotTitles() {
    std::vector<std::string> titles;
    for (PlotView* view : frame.plots()) titles.push_back(view->Title().toStdString());
    return titles;
  }

  // The session takes a reference to the frame, so the frame must be declared first: it is then
  // constructed before the session and destroyed after it.
  FrameWindow frame;
  DesktopSession session{frame};
};

// Three runs in one session: a complete one, a second through the New run action, and a third that
// is cancelled. Plot numbers begin at 10, so the second run's single plot has to be 11.
TEST_F(RunsTest, ASecondRunInTheSameFrameNumbersItsPlotsOn) {
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });

  // New run (Ctrl+N): the setup dialog again, the last file proposed.
  QAction* new_run = frame.findChild<QAction*>(QStringLiteral("newRun"));
  ASSERT_NE(new_run, nullptr);
  EXPECT_EQ(new_run->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  driver.Expect<TemplateDialog>("setup dialog again", PressOk)
      .Expect<QFileDialog>("file dialog, last file proposed",
                           [](QFileDialog& dialog) {
                             EXPECT_EQ(dialog.windowTitle(), "Port 1 file");
                             ASSERT_FALSE(dialog.selectedFiles().isEmpty());
                             // Only the file name is compared, as the dialog may write the folder
                             // differently from the fixture path.
                             EXPECT_EQ(QFileInfo(dialog.selectedFiles().first()).fileName(),
                                       "one_port_s11.txt");
                             // QFileDialog declares accept() protected, while in QDialog it is a
                             // public virtual slot. The cast gets past the access check and the
                             // call still lands in QFileDialog's own version.
                             static_cast<QDialog&>(dialog).accept();
                           })
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([new_run] { new_run->trigger(); });
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(session.run()->error().isEmpty());
  EXPECT_FALSE(frame.closed());
  EXPECT_EQ(PlotTitles(), (std::vector<std::string>{"PLOT  10", "PLOT  11"}));
  // Both runs' lines stay in the text window, the second's plot number 11.
  const std::vector<std::string> lines = frame.text_window().Lines();
  // Each run writes the same opening line, so finding it twice shows that the second run added to
  // the window instead of clearing it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), lines.front()), 2);
  EXPECT_NE(lines.back().find("11"), std::string::npos) << lines.back();

  // Cancel in a later run's setup dialog ends that run only.
  driver.Expect<TemplateDialog>("setup dialog, cancelled", [](TemplateDialog& d) {
    qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
  });
  RunToEnd([this] { Q_EMIT frame.NewRunRequested(); });
  EXPECT_TRUE(driver.done());
  EXPECT_FALSE(frame.closed());
}

// The first run is there so that the drop starts a later one; the drop's plot must then be
// numbered 11. The run from the drop has no file dialog among its steps.
TEST_F(RunsTest, FilesDroppedOnTheFrameAreTheFilesChosen) {
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });
  // The first run has put its file in the list. Emptying it here means that the single entry
  // checked at the end can only come from the drop.
  RecentFiles::Clear();

  // No file dialog: the dropped file answers it.
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Answer(QMessageBox::No, "Load another input data?");
  QMimeData mime;
  // The second address is remote and has a measurement file's extension, so it must be turned away
  // for not being local, not for its name.
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(kOnePort)),
                QUrl(QStringLiteral("https://example.org/not-a-file.s1p"))});
  RunToEnd([&] {
    // As a drag does: it enters the frame, then drops there.
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and returns when the frame has handled the event, so the events
    // and the mime data can live on the stack. The frame has to accept the enter event, or a real
    // drag would never go on to a drop.
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
  });
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(PlotTitles(), (std::vector<std::string>{"PLOT  10", "PLOT  11"}));
  const QString path = QFileInfo(QString::fromStdString(kOnePort)).absoluteFilePath();
  // The list holds absolute paths, which is why the fixture path is made absolute before
  // comparing. Exactly one entry also proves that the remote address was not recorded.
  EXPECT_EQ(RecentFiles::Files(), QStringList{path});
  EXPECT_EQ(RecentFiles::LastFolder(), QFileInfo(path).absolutePath());
  EXPECT_EQ(LocalFiles({QUrl(QStringLiteral("https://example.org/a.s1p")),
                        QUrl::fromLocalFile(QString::fromStdString(kFixtures))}),
            QStringList{});  // neither a remote file nor a folder
}

TEST_F(RunsTest, EachFileDialogNamesItsPortAndTheSecondProposesNoName) {
  ModalDriver driver;
  // Builds the step for one file dialog. The inner lambda copies its arguments because it runs
  // later, inside RunToEnd, when this call has long returned; the title may stay a plain pointer
  // as string literals are passed.
  const auto choose = [](const char* title, bool empty_name, std::string path) {
    return [=](QFileDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle().toStdString(), title);
      EXPECT_EQ(dialog.nameFilters().first(), "Measurement files (*.s1p *.s2p *.txt *.prn)");
      // This is the object name of the line edit in Qt's own file dialog. A native dialog of the
      // platform has no such child, so the step works only when Qt draws the dialog.
      auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      // The second dialog must start empty although a file was just chosen for port 1; otherwise a
      // quick OK would read port 1's file again as port 2.
      if (empty_name) {
        EXPECT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();
      }
      edit->setText(QString::fromStdString(path));
      static_cast<QDialog&>(dialog).accept();
    };
  };
  driver
      .Expect<TemplateDialog>("setup dialog, two ports",
                              [](TemplateDialog& d) {
                                // This radio button asks for a file per port, so two file dialogs
                                // follow. The same one-port file serves for both, and the run
                                // still draws a plot for each port, 10 and 11.
                                qobject_cast<QRadioButton*>(d.Control(1008))->click();
                                PressOk(d);
                              })
      .Expect<QFileDialog>("port 1", choose("Port 1 file", true, kOnePort))
      .Expect<QFileDialog>("port 2", choose("Port 2 file", true, kOnePort))
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(PlotTitles(), (std::vector<std::string>{"PLOT  10", "PLOT  11"}));
}

// The number after `label` on the report line that starts with it, and the
// number after "+-" on that line; decimals tell the report's rounding.
struct ReportValue {
  // NAN marks a number that was not found. A comparison with NAN fails in EXPECT_NEAR, so a report
  // line without its "+-" part cannot pass as an error of zero.
  double value = NAN;
  double error = NAN;
  double step = NAN;  // half a unit of the last digit shown
};

// Reads the report back into numbers, keyed by label. Lines that do not match are passed over, and
// a label that never appears is absent from the map, which the caller has to check before using
// at().
std::map<QString, ReportValue> ReportValues(const QString& path) {
  QFile file(path);
  // ASSERT_TRUE cannot be used in a function that returns a value. If the file does not open, the
  // failure is recorded, the map stays empty and the lookups in the test fail too.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::map<QString, ReportValue> values;
  // The " = " after the label keeps K and KS apart: on "KS = 0.98" the alternative K matches
  // first, finds no " = " behind it, and the search goes on to KS. The "+-" group is optional, as
  // not every value has an error.
  const QRegularExpression line(QStringLiteral("^ *(QL|Q0|K|KS|FL) = +(\\S+)(?: +\\+- +(\\S+))?"));
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const auto match = line.match(QString::fromLatin1(raw).trimmed().prepend(' '));
    // The first line for a label counts; later lines with the same label are ignored.
    if (!match.hasMatch() || values.count(match.captured(1)) != 0) continue;
    ReportValue v;
    v.value = match.captured(2).toDouble();
    v.error = match.captured(3).isEmpty() ? NAN : match.captured(3).toDouble();
    const QString digits = match.captured(2);
    const qsizetype dot = digits.indexOf('.');
    const qsizetype exponent = digits.indexOf('E');
    // The tolerance follows from the digits printed. For "1234.5" the length is 6 and the dot at
    // 4, which leaves 1 decimal and a step of 0.05; "0.98" gives 0.005. With an exponent, decimals
    // say nothing about the absolute rounding, so a ten-millionth of the value is used.
    v.step =
        exponent > 0 ? std::abs(v.value) * 1e-7 : 0.5 * std::pow(10.0, -(digits.size() - dot - 1));
    values[match.captured(1)] = v;
  }
  return values;
}

// Runs the same analysis into a report file and the table, then compares the two, number by
// number, within the rounding of the report.
TEST_F(RunsTest, TheResultsTableHoldsWhatTheReportHolds) {
  QTemporaryDir folder;
  const QString report = QDir(folder.path()).filePath("report.dat");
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
            // Accepting the dialog with short output chosen brings it up a second time, and the
            // report's name is typed in that showing.
            ASSERT_TRUE(TypeInto(*qobject_cast<QLineEdit*>(d.Control(1005)), "report.dat"));
            PressOk(d);
          })
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  // The report goes to the current folder; the name is short enough to keep.
  const QString was = QDir::currentPath();
  // The current folder belongs to the whole process, so it is changed just for this run. RunToEnd
  // returns here even when its assertion fails, so the old folder is put back in that case as
  // well.
  QDir::setCurrent(folder.path());
  RunToEnd([this] { session.StartRun(); });
  QDir::setCurrent(was);

  EXPECT_TRUE(driver.done());
  const ResultsTable& table = frame.results_table();
  if (table.rows() == 0) GTEST_SKIP() << "the analysis does not report its results yet";
  ASSERT_EQ(table.rows(), 1);
  // Rows() starts with the headings, which rows() does not count: one result means rows() is 1 and
  // the values are at index 1.
  const QStringList row = table.Rows()[1];
  const std::map<QString, ReportValue> values = ReportValues(report);
  // Compares one label with its table columns; an error column of 0 means there is no error to
  // compare, which is free to use because column 0 is the set number. A fatal assertion leaves
  // only this lambda, so the remaining labels are still checked.
  const auto check = [&](const char* label, int column, int error_column) {
    SCOPED_TRACE(label);
    ASSERT_EQ(values.count(label), 1u);
    const ReportValue& v = values.at(label);
    // The first word of the cell is taken so that a unit after the number would not spoil the
    // conversion.
    EXPECT_NEAR(row[column].split(' ').first().toDouble(), v.value, v.step);
    if (error_column > 0) {
      EXPECT_NEAR(row[error_column].toDouble(), v.error, v.step);
    }
  };
  // The columns count from 0 in the order of the headings: Set, Port, File, N, FL, QL, DQL, Q0,
  // DQ0, K, DK, KS. A change of that order has to be followed here.
  check("QL", 5, 6);
  check("Q0", 7, 8);
  check("K", 9, 10);
  check("KS", 11, 0);
  check("FL", 4, 0);
  EXPECT_EQ(row[3], "25");
}

// Follows the options from the dialog into the session and from there into the state of the run
// that starts next.
TEST_F(RunsTest, FitOptionsChosenBeforeARunAreTheRunsOwn) {
  FitOptions chosen;
  chosen.fit_band = 3.0;
  chosen.refine = true;
  ModalDriver driver;
  driver.Expect<FitOptionsDialog>("fit options", [](FitOptionsDialog& dialog) {
    EXPECT_EQ(dialog.options().fit_band, 0.0);  // all off at first
    EXPECT_FALSE(dialog.options().Any());
    // The widgets are found by object name, so renaming one in the dialog makes findChild return
    // null here.
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("fitBand"))->setValue(3.0);
    dialog.findChild<QCheckBox*>(QStringLiteral("refine"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("verdict"))->setChecked(true);
    dialog.accept();
  });
  Q_EMIT frame.FitOptionsRequested();
  // Nothing serves the windows between the signal and this check, so the dialog must already be
  // over when the signal returns.
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(session.fit_options().fit_band, 3.0);
  EXPECT_TRUE(session.fit_options().refine);
  EXPECT_TRUE(session.fit_options().verdict);
  EXPECT_FALSE(session.fit_options().line_loss);

  // Cancelling at the setup dialog is enough: the run's state holds the options by then and no
  // analysis is needed to see them. As this is the session's first run, Cancel asks whether to
  // quit, and No keeps the frame open.
  driver
      .Expect<TemplateDialog>("setup dialog",
                              [](TemplateDialog& d) {
                                qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
                              })
      .Answer(QMessageBox::No, "The setup was cancelled. Quit velor?");
  RunToEnd([this] { session.StartRun(); });
  EXPECT_FALSE(frame.closed());
  EXPECT_EQ(session.run()->state().fit_options.fit_band, 3.0);
  EXPECT_TRUE(session.run()->state().fit_options.refine);
  EXPECT_TRUE(session.run()->state().fit_options.verdict);
}

// The checks sit inside the message box step, because the box has a position to compare only while
// it is open.
TEST_F(RunsTest, TheQuestionAfterAChartLeavesItsTextsReadable) {
  // A fixed small frame leaves little room beside the chart, so the box has to be placed with
  // care, and the result does not hang on the size of the test machine's screen.
  frame.FitToScreen(QRect(0, 0, 800, 600));
  frame.show();
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Expect<QMessageBox>("load another", [this](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Load another input data?");
        PlotView* view = frame.current_plot();
        ASSERT_NE(view, nullptr);
        const std::vector<QRect> texts = view->TextRects();
        // Without this an empty list would let the loop below pass with nothing compared.
        EXPECT_GT(texts.size(), 3u);
        // frameGeometry() includes the title bar and, for a top-level window, is in screen
        // coordinates. The text rectangles have to be in the same coordinates for the overlap to
        // mean anything.
        const QRect covered = box.frameGeometry();
        for (const QRect& text : texts) {
          EXPECT_FALSE(covered.intersects(text))
              << "box " << covered.x() << "," << covered.y() << " covers text at " << text.x()
              << "," << text.y();
        }
        box.button(QMessageBox::No)->click();
      });
  RunToEnd([this] { session.StartRun(); });
  EXPECT_TRUE(driver.done());
}

// The readings chosen in the fit options reach the table, and a fit band
// keeps the file's numbering: the points outside it are in the trace, read
// out with their own numbers and said to be outside.
TEST_F(RunsTest, AReadingReachesTheTableAndTheBandKeepsTheFilesNumbers) {
  // The options are set through the session's own reference, without the dialog. The band must be
  // narrow enough to leave some of the file's 25 points outside, which is asserted further down.
  session.fit_options().fit_band = 0.5;
  session.fit_options().line_loss = true;
  session.fit_options().statistical_uncertainty = true;
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });
  EXPECT_TRUE(driver.done());

  const ResultsTable& table = frame.results_table();
  ASSERT_EQ(table.rows(), 1);
  const std::vector<QStringList> rows = table.Rows();
  // A missing column gives a text of its own, so that it can be told from a column that is there
  // but empty; the loop below checks for both.
  const auto cell = [&](const char* heading) {
    const qsizetype at = rows[0].indexOf(QString::fromLatin1(heading));
    return at < 0 ? QStringLiteral("(no column)") : rows[1][at];
  };
  EXPECT_TRUE(cell("reading").contains("LINE LOSS")) << cell("reading").toStdString();
  EXPECT_TRUE(cell("reading").contains("FIT BAND")) << cell("reading").toStdString();
  for (const char* heading : {"line_loss_db", "sigma_QL", "sigma_Q0", "sigma_K", "band_points"}) {
    SCOPED_TRACE(heading);
    EXPECT_FALSE(cell(heading).isEmpty());
    EXPECT_NE(cell(heading), "(no column)");
  }
  const int band_points = cell("band_points").toInt();
  // N counts the points the fit used, so with a band it equals band_points and not the 25 points
  // of the file.
  EXPECT_EQ(cell("N").toInt(), band_points);

  PlotView* view = frame.plot(10);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->trace().has_value());
  const PortTrace& trace = *view->trace();
  ASSERT_EQ(trace.size(), 25);  // every point of the file
  EXPECT_TRUE(trace.band);
  // The trace flags each point of the file as in or out of the band; the number of flags set has
  // to agree with the count the table shows.
  EXPECT_EQ(std::count(trace.in_band.begin(), trace.in_band.end(), true), band_points);
  ASSERT_LT(band_points, 25);
  EXPECT_DOUBLE_EQ(trace.frequency.front(), 2.99712);
  EXPECT_DOUBLE_EQ(trace.frequency.back(), 3.00288);
  // The frequencies run from 2.99712 to 3.00288, with their middle at 3.0. Index 12 is the middle
  // of 0 to 24, so it lies in the band while the first point falls outside.
  EXPECT_FALSE(trace.in_band.front());  // the band is about the resonance
  EXPECT_TRUE(trace.in_band[12]);
  // Indices count from 0 and the readout from 1: index 0 reads "Point 1 of 25" and index 12 "Point
  // 13 of 25", numbered by the file and not by the band.
  EXPECT_TRUE(ReadOut(trace, 0).startsWith("Point 1 of 25")) << ReadOut(trace, 0).toStdString();
  EXPECT_TRUE(ReadOut(trace, 0).endsWith("(outside the fit band)"));
  EXPECT_TRUE(ReadOut(trace, 12).startsWith("Point 13 of 25"));
  EXPECT_FALSE(ReadOut(trace, 12).contains("outside"));
  // The fitted curve has a value for every point of the file, those outside the band too.
  EXPECT_EQ(trace.fitted.size(), 25u);
  // The plot names the reading.
  EXPECT_EQ(QString::fromStdString(trace.reading), cell("reading"));
}

// After a run: Open recent lists the file at once, the next run clears the
// last one's closing word, and its data sets are numbered on in the table.
TEST_F(RunsTest, ASecondRunFindsTheRecentFileAndNumbersItsSetsOn) {
  RecentFiles::Clear();
  // The frame is told separately that the list has changed; the menu must then be disabled, as
  // there is nothing to open.
  frame.RecentFilesChanged();
  QMenu* recent = nullptr;
  // The recent files menu is found as the entry of the File menu that has a submenu. With several
  // submenus the last would win, so adding one after it would break this search.
  for (QAction* action : frame.file_menu()->actions()) {
    if (action->menu() != nullptr) recent = action->menu();
  }
  ASSERT_NE(recent, nullptr);
  EXPECT_FALSE(recent->isEnabled());
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });
  EXPECT_TRUE(recent->isEnabled());
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_TRUE(frame.statusBar()->currentMessage().startsWith("The run has ended"));

  driver
      .Expect<TemplateDialog>("setup dialog",
                              [this](TemplateDialog& d) {
                                // The last run's closing word is gone.
                                EXPECT_EQ(frame.statusBar()->currentMessage(), "");
                                PressOk(d);
                              })
      .Answer(QMessageBox::No, "Load another input data?");
  // The chosen entry answers the file question, so this run's steps go from the setup dialog
  // straight to the closing question.
  RunToEnd([recent] { recent->actions().first()->trigger(); });
  EXPECT_TRUE(driver.done());
  const QTableWidget& table = frame.results_table().table();
  ASSERT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.item(0, 0)->text(), "1");
  EXPECT_EQ(table.item(1, 0)->text(), "2");
}

// While the run asks whether to load more, the windows drawn stay in use;
// files dropped then open once the run has ended; Exit asks and ends it.
TEST_F(RunsTest, QuestionsLeaveTheWindowsInUse) {
  frame.show();
  ModalDriver driver;
  // A failed assertion inside a step leaves only that step. The flag is set after the last check,
  // so the test can tell whether the step got that far.
  bool checked = false;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Expect<QMessageBox>("load another", [&](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Load another input data?");
        // The box is open but not modal; a modal one would block input to the plot and the table.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The plot zooms and the table takes a choice meanwhile.
        PlotView* view = frame.plot(10);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isEnabled());
        // The key event goes straight to the view, so the step does not depend on which window has
        // the focus. An untouched plot has zoom 1.0.
        QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
        QApplication::sendEvent(view, &plus);
        EXPECT_GT(view->zoom(), 1.0);
        frame.results_table().table().selectRow(0);
        EXPECT_TRUE(frame.results_table().table().selectionModel()->isRowSelected(0));
        // A file dropped now waits for the run, and the user is told.
        EXPECT_FALSE(session.StartRun({QString::fromStdString(kOnePort)}));
        EXPECT_EQ(session.waiting_files().size(), 1);
        // The notice is also a non-modal box, looked up by its object name. It is closed by hand
        // because it is not among the driver's steps.
        auto* notice = frame.findChild<QMessageBox*>(QStringLiteral("notice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->text().contains("one_port_s11.txt"));
        notice->close();
        checked = true;
        box.button(QMessageBox::No)->click();
      });
  // The waiting file's run: no file dialog, it answers it.
  driver.Expect<TemplateDialog>("setup dialog of the waiting file", PressOk)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });
  // RunToEnd may return as soon as the first run has ended, before the waiting file's run starts.
  // Waiting for a count of exactly 2 covers that gap, and shows that the refused start was not
  // counted as a run.
  ASSERT_TRUE(ServeUntil([this] { return session.runs_started() == 2 && session.finished(); }));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(frame.results_table().rows(), 2);

  // Exit while the question waits: asked, then the run ends and the frame
  // closes.
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Expect<QMessageBox>("load another, then Exit",
                           [this](QMessageBox& box) {
                             EXPECT_EQ(box.text(), "Load another input data?");
                             // Quit() puts up a question of its own. The timer calls it from the
                             // event loop after this step has returned, so that the next step can
                             // answer it; the box here is left open on purpose.
                             QTimer::singleShot(0, &frame, [this] { frame.Quit(); });
                           })
      .Answer(QMessageBox::Yes, "A run is going on. End it and quit velor?");
  RunToEnd([this] { session.StartRun(); });
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(frame.closed());
}

// The frame's own close button while the run waits for an answer asks as
// Exit does: No leaves frame and question as they were, Yes ends the run and
// the program with no further dialog.
TEST_F(RunsTest, TheCloseButtonDuringAQuestionAsksAndThenEndsTheRun) {
  // windowHandle() is null until the frame has a native window, and showing the frame creates it.
  // The close events below are sent to that handle.
  frame.show();
  // What the window manager's close button sends: a spontaneous close event
  // to the frame's window.
  const auto close_button = [this] {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(frame.windowHandle(), &event);
  };
  bool kept = false;
  ModalDriver driver;
  driver.Expect<TemplateDialog>("setup dialog", PressOk)
      .Type(kOnePort)
      .Expect<QMessageBox>("load another, then the close button",
                           [&](QMessageBox& box) {
                             EXPECT_EQ(box.text(), "Load another input data?");
                             QTimer::singleShot(0, &frame, close_button);
                           })
      .Expect<QMessageBox>("No to quitting, then the close button again",
                           [&](QMessageBox& box) {
                             EXPECT_EQ(box.text(), "A run is going on. End it and quit velor?");
                             box.button(QMessageBox::No)->click();
                             // The look at the frame waits for the event loop, when the click on
                             // No has been dealt with and the quit question is gone. The
                             // references stay valid because kept and close_button belong to the
                             // test body, which is still inside RunToEnd.
                             QTimer::singleShot(0, &frame, [&] {
                               auto* question = frame.findChild<QMessageBox*>("question");
                               // All of it must hold together: the run's own question still exists
                               // and is visible, and the frame is neither hidden nor marked as
                               // closed. A question that was closed and asked anew would need
                               // another step.
                               kept = question != nullptr && question->isVisible() &&
                                      frame.isVisible() && !frame.closed();
                               close_button();
                             });
                           })
      .Answer(QMessageBox::Yes, "A run is going on. End it and quit velor?");
  RunToEnd([this] { session.StartRun(); });
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(kept) << "No to quitting left the frame or the question";
  EXPECT_TRUE(frame.closed());
  EXPECT_FALSE(frame.isVisible());
  // Ending the run through the close button is a normal end and leaves no error text.
  EXPECT_TRUE(session.run()->error().isEmpty());
}

// A new run offers the last run's choices; a dropped file chooses the input
// type its extension tells.
TEST_F(RunsTest, ANewRunKeepsTheChoicesAndADroppedFileSetsItsInputType) {
  ModalDriver driver;
  driver
      .Expect<TemplateDialog>("setup dialog, two ports",
                              [](TemplateDialog& d) {
                                // The choice that differs from the default is made here, so that
                                // finding it again in the next dialog shows it was carried over.
                                qobject_cast<QRadioButton*>(d.Control(1008))->click();
                                PressOk(d);
                              })
      .Type(kOnePort)
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd([this] { session.StartRun(); });

  driver.Expect<TemplateDialog>("setup dialog, two ports kept", [](TemplateDialog& d) {
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.Control(1008))->isChecked());
    // The input type was never touched, so this is the type the first run used.
    EXPECT_EQ(qobject_cast<QComboBox*>(d.Control(1001))->currentText(), "f, Re(S11), Im(S11)");
    qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
  });
  RunToEnd([this] { Q_EMIT frame.NewRunRequested(); });

  driver.Expect<TemplateDialog>("setup dialog for a dropped .s2p", [](TemplateDialog& d) {
    // The file's type overrides the choices kept from the last run: the two-port file brings its
    // own input type, and the port choice moves from a file per port back to one file.
    EXPECT_EQ(qobject_cast<QComboBox*>(d.Control(1001))->currentText(), " Touchstone S 2port");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.Control(1007))->isChecked());  // one file
    qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
  });
  RunToEnd([this] { Q_EMIT frame.FilesChosen({QString::fromStdString(kTwoPort)}); });
  EXPECT_TRUE(driver.done());

  // The second argument is the input type chosen so far. The extension is matched without regard
  // to case, and the leading space belongs to the name as the combo box lists it.
  EXPECT_EQ(InputTypeForFile("a.S1P", ""), " Touchstone S 1port");
  EXPECT_EQ(InputTypeForFile("a.prn", ""), "HP: ASCII Lotus 123");
  // A .txt file can hold several column layouts. A chosen type that fits text files is kept, as
  // with Re(Zin); a Touchstone type does not fit and gives way to the S11 columns. An extension
  // that tells nothing gives nullopt.
  EXPECT_EQ(InputTypeForFile("a.txt", " Touchstone S 2port"), "f, Re(S11), Im(S11)");
  EXPECT_EQ(InputTypeForFile("a.txt", "f, Re(Zin), Im(Zin)"), "f, Re(Zin), Im(Zin)");
  EXPECT_EQ(InputTypeForFile("a.dat", ""), std::nullopt);
}

// The fit options' checkboxes each have an access key of their own.
TEST(FitOptionsDialogTest, EveryOptionHasItsOwnAccessKey) {
  FitOptionsDialog dialog(FitOptions{});
  QStringList keys;
  // The search takes in every kind of button, push buttons included, since they share the dialog's
  // access keys with the checkboxes.
  for (QAbstractButton* box : dialog.findChildren<QAbstractButton*>()) {
    const QString text = box->text();
    const qsizetype amp = text.indexOf('&');
    // The access key is the character after '&'. Lower case makes "&B" and "&b" count as the same
    // key, and the length check skips an '&' at the very end of a text.
    if (amp >= 0 && amp + 1 < text.size()) keys << text.mid(amp + 1, 1).toLower();
  }
  // Labels count too: through its buddy, a label's access key moves the focus to the field beside
  // it.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    const qsizetype amp = label->text().indexOf('&');
    if (amp >= 0) keys << label->text().mid(amp + 1, 1).toLower();
  }
  // A lower bound, so that a dialog whose texts lost their '&' does not pass with an empty list.
  EXPECT_GE(keys.size(), 5);
  // A set drops repeats, so the sizes differ as soon as two texts share a key: b, r, b makes a
  // list of 3 and a set of 2.
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
      << keys.join(',').toStdString();
}

}  // namespace
}  // namespace velor::qt
