// The frame and its child windows fit the screen: the frame opens inside the
// free area of the screen (and as it was left), plot windows open wholly
// inside the workspace, cascaded, Tile sets them side by side, and a window
// closed and picked again from the Window menu comes back with its content.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>

#include "desktop/frame_window.h"
#include "desktop/plot_view.h"
#include "desktop/qt_platform.h"
#include "desktop/results_table.h"
#include "desktop/window_placement.h"

namespace velor::qt {
namespace {

// The free area of a 1366 x 768 laptop screen under a 30-pixel panel.
const QRect kLaptop(0, 0, 1366, 738);

void ForgetLayout() { QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui")).clear(); }

TEST(WindowPlacementTest, TheFrameFitsTheFreeAreaOfTheScreen) {
  for (const QRect& available :
       {kLaptop, QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024), QRect(0, 0, 800, 600)}) {
    SCOPED_TRACE(available.width());
    const QRect frame = FrameGeometryFor(available);
    EXPECT_TRUE(available.contains(frame));
    EXPECT_GE(frame.width(), available.width() * 8 / 10 - 1);
    EXPECT_LE(frame.width(), 1600);
  }
  // A layout left on a larger screen is brought onto this one.
  EXPECT_EQ(FitInto(QRect(300, 200, 1700, 1000), kLaptop), kLaptop);
  EXPECT_EQ(FitInto(QRect(900, 500, 600, 400), kLaptop), QRect(766, 338, 600, 400));
  EXPECT_EQ(FitInto(QRect(10, 20, 600, 400), kLaptop), QRect(10, 20, 600, 400));
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetLayout(); }
  void TearDown() override { ForgetLayout(); }

  QList<QMdiSubWindow*> Children() { return frame->area().subWindowList(QMdiArea::CreationOrder); }

  std::unique_ptr<FrameWindow> frame = std::make_unique<FrameWindow>();
  QtPlatform platform{*frame};
};

TEST_F(LayoutTest, NewPlotWindowsOpenInsideTheWorkspaceCascadedOnALaptopScreen) {
  frame->FitToScreen(kLaptop);
  frame->show();
  for (int unit = 10; unit < 18; ++unit) platform.OpenChildWindow(unit);
  const QRect workspace = frame->area().viewport()->rect();
  const QList<QMdiSubWindow*> children = Children();
  ASSERT_EQ(children.size(), 9);
  for (QMdiSubWindow* child : children) {
    SCOPED_TRACE(child->windowTitle().toStdString());
    EXPECT_TRUE(workspace.contains(child->geometry()))
        << child->geometry().x() << "," << child->geometry().y() << " " << child->geometry().width()
        << "x" << child->geometry().height();
  }
  EXPECT_FALSE(frame->area().horizontalScrollBar()->isVisible());
  EXPECT_FALSE(frame->area().verticalScrollBar()->isVisible());
  // The first plot stands beside the text window; the next a step down and right.
  EXPECT_GE(children[1]->x(), children[0]->geometry().right());
  EXPECT_EQ(children[2]->pos() - children[1]->pos(), QPoint(28, 28));
  // Large enough to read: no smaller than half the picture's size allows.
  EXPECT_GE(children[1]->widget()->width(), 480);
}

TEST_F(LayoutTest, TileSetsTheTextWindowAndAPlotSideBySide) {
  frame->FitToScreen(kLaptop);
  frame->show();
  platform.OpenChildWindow(10);
  frame->area().tileSubWindows();
  const QList<QMdiSubWindow*> children = Children();
  ASSERT_EQ(children.size(), 2);
  const QRect workspace = frame->area().viewport()->rect();
  EXPECT_TRUE(workspace.contains(children[0]->geometry()));
  EXPECT_TRUE(workspace.contains(children[1]->geometry()));
  EXPECT_FALSE(children[0]->geometry().intersects(children[1]->geometry()));
}

// On a laptop screen the results table takes its room before any window is
// placed: no window is cut off by it, nor after Tile or Cascade.
TEST_F(LayoutTest, TheResultsLeaveEveryWindowWholeOnALaptopScreen) {
  frame->FitToScreen(kLaptop);
  frame->show();
  platform.OpenChildWindow(10);
  platform.OpenChildWindow(11);
  PortRecord record;
  record.data_set = 1;
  record.port = 1;
  record.plot_number = 10;
  frame->AddPortResult(record, PortTrace{});
  record.plot_number = 11;
  frame->AddPortResult(record, PortTrace{});
  QApplication::processEvents();
  ASSERT_TRUE(frame->results_table().isVisible());
  const auto all_whole = [&](const char* when) {
    SCOPED_TRACE(when);
    const QRect workspace = frame->area().viewport()->rect();
    for (QMdiSubWindow* child : Children()) {
      SCOPED_TRACE(child->windowTitle().toStdString());
      EXPECT_TRUE(workspace.contains(child->geometry()))
          << child->geometry().bottom() << " below " << workspace.bottom();
    }
  };
  all_whole("placed");
  frame->area().tileSubWindows();
  QApplication::processEvents();
  all_whole("tiled");
  frame->Cascade();
  QApplication::processEvents();
  all_whole("cascaded");
}

TEST_F(LayoutTest, AWindowClosedAndPickedAgainComesBackWithItsContent) {
  frame->show();
  platform.OpenChildWindow(10);
  for (QMdiSubWindow* child : Children()) {
    SCOPED_TRACE(child->windowTitle().toStdString());
    child->close();
    ASSERT_FALSE(child->isVisible());
    QMenu* menu = frame->top_menu(frame->window_list_menu());
    Q_EMIT menu->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text().endsWith(child->windowTitle())) entry = action;
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(child->widget()->isVisible());
    EXPECT_EQ(frame->area().activeSubWindow(), child);
  }
}

TEST_F(LayoutTest, TheFrameOpensAsItWasLeft) {
  frame->show();
  frame->setGeometry(QRect(20, 30, 700, 500));
  frame->close();
  FrameWindow again;
  EXPECT_EQ(again.geometry().size(), QSize(700, 500));
  EXPECT_EQ(again.geometry().topLeft(), QPoint(20, 30));
}

}  // namespace
}  // namespace velor::qt
