// Pictures of the running program for the README. Taken only when
// VELOR_SCREENSHOTS names the folder to write them to, on a display of
// 1600 x 1000 pixels:
//   VELOR_SCREENSHOTS=docs xvfb-run -a -s "-screen 0 1600x1000x24"
//     build/desktop/tests/velor_desktop_tests --gtest_filter='Screenshots.*'
// (one command line).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <cstdlib>
#include <string>

#include "desktop/desktop_run.h"
#include "desktop/frame_window.h"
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
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(const QPixmap& picture, const char* folder, const char* name) {
  const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name));
  EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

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
            ASSERT_TRUE(
                ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)), " Touchstone S 2port"));
            qobject_cast<QRadioButton*>(d.Control(1008))->click();
            // Taken once the dialog has painted its new state.
            QTimer::singleShot(800, &d, [&d, screen, folder] {
              const QRect around = d.frameGeometry().adjusted(-40, -40, 40, 40);
              Save(screen->grabWindow(0, around.x(), around.y(), around.width(), around.height()),
                   folder, "gui-setup.png");
              qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
            });
          })
      .Type(std::string(VELOR_SOURCE_DIR) + "/examples/two_port.s2p")
      .Answer(QMessageBox::No);
  run.Start();
  ASSERT_TRUE(ServeUntil([&run] { return run.finished(); }, 60000));

  // The text window on the left, the two plots stacked on the right.
  const QRect area = frame.area().viewport()->rect();
  const int left = area.width() * 2 / 5;
  const auto children = frame.area().subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(children.size(), 3);
  children[0]->setGeometry(0, 0, left, area.height());
  children[1]->setGeometry(left, 0, area.width() - left, area.height() / 2);
  children[2]->setGeometry(left, area.height() / 2, area.width() - left, area.height() / 2);
  frame.area().setActiveSubWindow(children[2]);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-two-port.png");
}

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
  if (frame.results_table().rows() == 0) GTEST_SKIP() << "the analysis reports no results";

  frame.results_table().table().selectRow(1);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-results.png");

  // Port 1's fit framed, the cursor on a point beside the resonance.
  QMdiSubWindow* child = frame.plot_child(10);
  ASSERT_NE(child, nullptr);
  frame.ShowPlot(10);
  child->showMaximized();
  PlotView* view = frame.plot(10);
  Settle(300);
  ASSERT_TRUE(view->FitToCircle());
  const PortTrace& trace = *view->trace();
  const int point = trace.size() * 3 / 5;
  const QPointF pixel = ReflectionToPixel(view->window(), trace.measured[point]);
  const QPointF at = view->Viewport().ToDevice(pixel.x(), pixel.y());
  QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  Settle(800);
  Save(screen->grabWindow(0), folder, "gui-zoomed-fit.png");
}

}  // namespace
}  // namespace velor::qt
