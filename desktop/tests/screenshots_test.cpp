// Pictures of the running program for the README. Taken only when
// VELOR_SCREENSHOTS names the folder to write them to, on a display of
// 1366 x 768 pixels (the most common laptop screen) with a window manager:
//   Xvfb :5 -screen 0 1366x768x24 & DISPLAY=:5 openbox &
//   DISPLAY=:5 VELOR_SCREENSHOTS=docs
//     build/desktop/tests/velor_desktop_tests --gtest_filter='Screenshots.*'
// (the last two lines one command line).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <cmath>
#include <cstdlib>
#include <string>

#include "desktop/desktop_run.h"
#include "desktop/fit_options_dialog.h"
#include "desktop/frame_window.h"
#include "desktop/frequency_plot_view.h"
#include "desktop/plot_panel.h"
#include "desktop/plot_readout.h"
#include "desktop/plot_view.h"
#include "desktop/results_table.h"
#include "desktop/template_dialog.h"
#include "desktop/text_window.h"
#include "modal_driver.h"
#include "qt_test_support.h"

namespace velor::qt {
namespace {

using testing::ChooseItem;
using testing::ModalDriver;
using testing::ServeUntil;

// Lets the windows paint.
void Settle(int ms) {
  // processEvents returns as soon as the queue is empty, so the loop keeps calling it until the
  // full time has passed. A plain sleep would leave the paint events waiting and the grab would
  // show a stale screen.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The folder comes from the environment and is decoded in the local encoding, while the name is a
// plain literal. It has to exist already, since saving a pixmap makes no directories. A failed
// write is reported with its path and the test goes on.
void Save(const QPixmap& picture, const char* folder, const char* name) {
  const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name));
  EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

// The dialogs of a run are modal, so every answer is queued in the driver before Start: the setup
// choices, the file's name, then the question about more data.
TEST(Screenshots, SetupDialogAndTwoPortRun) {
  const char* folder = std::getenv("VELOR_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "VELOR_SCREENSHOTS is not set";
  QScreen* screen = QGuiApplication::primaryScreen();
  FrameWindow frame;
  frame.setGeometry(screen->availableGeometry());
  frame.show();
  DesktopRun run(frame);

  ModalDriver driver(60000);
  driver
      .Expect<TemplateDialog>(
          "setup dialog",
          [&](TemplateDialog& d) {
            // The blank at the start belongs to the list's text, and the entry is looked up with
            // it.
            ASSERT_TRUE(
                ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)), " Touchstone S 2port"));
            qobject_cast<QRadioButton*>(d.Control(1008))->click();
            // Taken once the dialog has painted its new state.
            QTimer::singleShot(800, &d, [&d, screen, folder] {
              // frameGeometry includes the window manager's frame, and 40 pixels are added on each
              // side, so the picture is 80 pixels wider and higher than the framed dialog.
              const QRect around = d.frameGeometry().adjusted(-40, -40, 40, 40);
              Save(screen->grabWindow(0, around.x(), around.y(), around.width(), around.height()),
                   folder, "gui-setup.png");
              // OK is pressed inside the timer's call, after the grab. Pressed earlier, it would
              // close the dialog before its picture was taken.
              qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
            });
          })
      .Type(std::string(VELOR_SOURCE_DIR) + "/examples/two_port.s2p")
      .Answer(QMessageBox::No);
  run.Start();
  ASSERT_TRUE(ServeUntil([&run] { return run.finished(); }, 60000));

  // The text window on the left, the two plots stacked on the right.
  const QRect area = frame.area().viewport()->rect();
  // The text window gets two fifths of the width and the plots the rest: 1300 pixels split into
  // 520 and 780. Taking the right part as width minus left leaves no gap from rounding.
  const int left = area.width() * 2 / 5;
  // The indices below rely on creation order: the text window comes first, then the plots.
  // Stacking order would change with each activation.
  const auto children = frame.area().subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(children.size(), 3);
  children[0]->setGeometry(0, 0, left, area.height());
  children[1]->setGeometry(left, 0, area.width() - left, area.height() / 2);
  children[2]->setGeometry(left, area.height() / 2, area.width() - left, area.height() / 2);
  frame.area().setActiveSubWindow(children[2]);
  // The new geometry and the active title bar have to be painted before the whole screen is
  // grabbed.
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-two-port.png");
}

// One session reads the same file twice: Yes to the question about more data leads straight to the
// next file name, with no second setup dialog. The table then has a row beyond the first to
// select.
TEST(Screenshots, ResultsTableAndZoomedFit) {
  const char* folder = std::getenv("VELOR_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "VELOR_SCREENSHOTS is not set";
  QScreen* screen = QGuiApplication::primaryScreen();
  FrameWindow frame;
  frame.setGeometry(screen->availableGeometry());
  frame.show();
  DesktopSession session(frame);
  ModalDriver driver(60000);
  driver
      .Expect<TemplateDialog>("setup dialog",
                              [&](TemplateDialog& d) {
                                ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)),
                                                       " Touchstone S 2port"));
                                qobject_cast<QRadioButton*>(d.Control(1008))->click();
                                qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
                              })
      .Type(std::string(VELOR_SOURCE_DIR) + "/examples/two_port.s2p")
      .Answer(QMessageBox::Yes)
      .Type(std::string(VELOR_SOURCE_DIR) + "/examples/two_port.s2p")
      .Answer(QMessageBox::No);
  session.StartRun();
  ASSERT_TRUE(ServeUntil([&session] { return session.finished(); }, 60000));
  // Without results there is neither a row to select nor a fit to show, so the test is skipped
  // rather than failed.
  if (frame.results_table().rows() == 0) GTEST_SKIP() << "the analysis reports no results";

  // Rows count from zero, so this is the second one.
  frame.results_table().table().selectRow(1);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-results.png");

  // Port 1's fit framed, the cursor on a point beside the resonance.
  QMdiSubWindow* child = frame.plot_child(10);
  ASSERT_NE(child, nullptr);
  frame.ShowPlot(10);
  child->showMaximized();
  PlotView* view = frame.plot(10);
  // The child has to reach its maximised size first, because the cursor position worked out below
  // belongs to the view as it stands at that moment.
  Settle(300);
  ASSERT_TRUE(view->Frame());
  const PortTrace& trace = *view->trace();
  // Multiplying before dividing matters in integers: 201 points give 603 / 5 = 120, while 3 / 5 on
  // its own would be 0.
  const int point = trace.size() * 3 / 5;
  // Two steps lead to the widget: the reflection goes to a picture pixel through the view's
  // window, then the viewport takes that pixel to device coordinates. Both are read after Frame,
  // which changes the zoom.
  const QPointF pixel = ReflectionToPixel(view->window(), trace.measured[point]);
  const QPointF at = view->Viewport().ToDevice(pixel.x(), pixel.y());
  // The move is made up and sent straight to the view with no button held. The desktop's real
  // pointer stays where it is.
  QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-zoomed-fit.png");
}

// A refined reading of the superconducting resonator: its row in the table,
// then its fit against frequency with two markers a bandwidth apart.
TEST(Screenshots, AReadingAgainstFrequencyWithMarkers) {
  const char* folder = std::getenv("VELOR_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "VELOR_SCREENSHOTS is not set";
  QScreen* screen = QGuiApplication::primaryScreen();
  FrameWindow frame;
  frame.setGeometry(screen->availableGeometry());
  frame.show();
  DesktopSession session(frame);
  ModalDriver driver(60000);
  // The options are accepted before StartRun, because a choice made in this dialog counts for the
  // next run.
  driver.Expect<FitOptionsDialog>("fit options", [](FitOptionsDialog& dialog) {
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("fitBand"))->setValue(3.0);
    dialog.findChild<QCheckBox*>(QStringLiteral("refine"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("statistical"))->setChecked(true);
    dialog.accept();
  });
  // The session answers this signal by opening the dialog, so it has to exist by now, and the
  // driver's handler has to be queued already.
  Q_EMIT frame.FitOptionsRequested();
  driver
      .Expect<TemplateDialog>("setup dialog",
                              [&](TemplateDialog& d) {
                                ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)),
                                                       " Touchstone S 1port"));
                                qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
                              })
      .Type(std::string(VELOR_SOURCE_DIR) + "/tests/fixtures/real/sc-resonator-refl.s1p")
      .Answer(QMessageBox::No);
  session.StartRun();
  ASSERT_TRUE(ServeUntil([&session] { return session.finished(); }, 60000));
  ASSERT_EQ(frame.results_table().rows(), 1);
  QTableWidget& table = frame.results_table().table();
  table.selectRow(0);
  // The reading and its 1-sigma values in view.
  for (int column = 0; column < table.columnCount(); ++column) {
    const QTableWidgetItem* head = table.horizontalHeaderItem(column);
    // The first heading containing the word, in either case, ends the search. Centring its column
    // also brings neighbours on both sides into view.
    if (head != nullptr && head->text().contains(QStringLiteral("reading"), Qt::CaseInsensitive)) {
      table.scrollTo(table.model()->index(0, column), QAbstractItemView::PositionAtCenter);
      break;
    }
  }
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-reading.png");

  QMdiSubWindow* child = frame.plot_child(10);
  PlotPanel* panel = frame.panel(10);
  ASSERT_TRUE(child != nullptr && panel != nullptr);
  frame.ShowPlot(10);
  child->showMaximized();
  // The frequency page is the panel's second tab and stays hidden until it is made current, so
  // this comes before framing, clicking and grabbing.
  panel->setCurrentWidget(&panel->frequency());
  Settle(300);
  FrequencyPlotView& view = panel->frequency();
  ASSERT_TRUE(view.Frame());
  const PortTrace& trace = *view.trace();
  const int at_fl = NearestPointInFrequency(trace, trace.FL);
  // The second marker goes half a bandwidth above FL: with FL at 1000 and a bandwidth of 4, to the
  // measured point nearest 1002.
  const int beside = NearestPointInFrequency(trace, trace.FL + trace.Bandwidth() / 2);
  for (int point : {at_fl, beside}) {
    ASSERT_TRUE(view.ClickAt(QPointF(view.ColumnOfPoint(point), view.height() / 2.0)));
  }
  // The cursor rests a whole bandwidth below FL, at 996 with the same numbers, which keeps it
  // clear of both markers.
  const QPointF hover(
      view.ColumnOfPoint(NearestPointInFrequency(trace, trace.FL - trace.Bandwidth())),
      view.height() / 2.0);
  QMouseEvent move(QEvent::MouseMove, hover, view.mapToGlobal(hover), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&view, &move);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-frequency.png");
}

// A notch resonator measured behind a cryostat's lines (resonator_tools'
// sample sweep): the report block, its circle framed on the polar chart with
// the cursor on a point half a bandwidth above the resonance, and its row in
// the table.
TEST(Screenshots, ANotchRunWithItsChartAndRow) {
  const char* folder = std::getenv("VELOR_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "VELOR_SCREENSHOTS is not set";
  QScreen* screen = QGuiApplication::primaryScreen();
  FrameWindow frame;
  frame.setGeometry(screen->availableGeometry());
  frame.show();
  DesktopSession session(frame);
  // The kind is set on the session directly and before StartRun. An S21 kind shows no setup
  // dialog, so the driver's queue begins with the file name.
  session.resonator().kind = ResonanceKind::kNotch;
  ModalDriver driver(60000);
  driver
      .Type(std::string(VELOR_SOURCE_DIR) +
            "/tests/fixtures/s21/real/resonator-tools-S21testdata.s2p")
      .Answer(QMessageBox::No);
  session.StartRun();
  ASSERT_TRUE(ServeUntil([&session] { return session.finished(); }, 60000));
  ASSERT_EQ(frame.results_table().rows(), 1);
  frame.results_table().table().selectRow(0);

  // The text window on the left, the chart on the right.
  const QRect area = frame.area().viewport()->rect();
  const int left = area.width() * 2 / 5;
  const auto children = frame.area().subWindowList(QMdiArea::CreationOrder);
  // A notch run opens one plot beside the text window, where the two-port run opens two.
  ASSERT_EQ(children.size(), 2);
  children[0]->setGeometry(0, 0, left, area.height());
  children[1]->setGeometry(left, 0, area.width() - left, area.height());
  frame.area().setActiveSubWindow(children[1]);
  Settle(300);
  PlotView* view = frame.plot(10);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Frame());
  const PortTrace& trace = *view->trace();
  // A linear search for the point nearest half a bandwidth above FL. The strict comparison keeps
  // the first of two equally near points: for 2.5 among 1, 2, 3, 4 it settles on index 1.
  int point = 0;
  for (int i = 0; i < trace.size(); ++i) {
    if (std::abs(trace.frequency[i] - (trace.FL + trace.Bandwidth() / 2)) <
        std::abs(trace.frequency[point] - (trace.FL + trace.Bandwidth() / 2))) {
      point = i;
    }
  }
  // The position is taken after Frame, since zooming moves the point on the widget.
  const QPointF at = view->DeviceOfPoint(point);
  QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-notch.png");
}

}  // namespace
}  // namespace velor::qt
