/*
 * Builds the main window around one MDI area that holds the text window and a plot window per
 * unit. Menus are refilled each time they are about to open, so their entries follow the active
 * child and the current titles. Two notions of the plot in use stay apart: current_plot_ is set by
 * OpenPlot for the program's drawing, while ActivePlot asks the area which child the user has in
 * front.
 */
#include "shell/platform/qt/frame_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "shell/platform/qt/banner.h"
#include "shell/platform/qt/plot_view.h"
#include "shell/platform/qt/template_dialog.h"
#include "shell/platform/qt/text_window.h"

namespace velor::qt {
namespace {

// Menu positions count from 1 and must match the order in which BuildMenus adds the menus.
constexpr int kWindowMenu = 1;
constexpr int kHelpMenu = 2;

// Wraps a widget in a child window. The widget passes to the child and the child to the area, so
// Qt's parent chain frees both and callers keep plain pointers.
QMdiSubWindow* AddChild(QMdiArea& area, QWidget* widget, const QString& title) {
  auto* child = new QMdiSubWindow;
  child->setWidget(widget);
  // Closing a child window only hides it: the window list brings it back.
  child->setAttribute(Qt::WA_DeleteOnClose, false);
  child->setWindowTitle(title);
  child->setWindowIcon(ProgramIcon());
  area.addSubWindow(child);
  return child;
}

}  // namespace

FrameWindow::FrameWindow(int plot_width, int plot_height)
    : plot_width_(plot_width), plot_height_(plot_height) {
  setWindowTitle(QStringLiteral("velor"));
  setWindowIcon(ProgramIcon());
  area_ = new QMdiArea(this);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);

  text_ = new TextWindow;
  text_child_ = AddChild(*area_, text_, QStringLiteral("Text window"));
  text_child_->resize(text_->sizeHint() + QSize(12, 36));
  text_child_->move(0, 0);
  text_child_->show();

  // Needs area_ in place, since filling the Window menu asks it for the active child.
  BuildMenus();
  // The first call creates the status bar, so it has its place before ShowRunEnded writes to it.
  statusBar();
  resize(1280, 860);
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::BuildMenus() {
  for (const char* name : {"&Window", "&Help"}) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(name));
    // Taken before the push, so the first menu gets 0 + 1 = 1.
    const int position = static_cast<int>(menus_.size()) + 1;
    menus_.push_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, position] { FillMenu(position); });
    // Filled once now as well, so that the menu has entries before it is first opened. The menu
    // must already be in menus_, where FillMenu looks it up.
    FillMenu(position);
  }
}

QMenu* FrameWindow::top_menu(int position) const {
  if (position < 1 || position > static_cast<int>(menus_.size())) return nullptr;
  return menus_[static_cast<std::size_t>(position - 1)];
}

void FrameWindow::FillMenu(int position) {
  // The position must be valid, as the pointer is not tested: BuildMenus passes one just added and
  // SetWindowListMenu checks its argument first.
  QMenu& menu = *top_menu(position);
  menu.clear();
  if (position == kWindowMenu) {
    const bool plot = ActivePlot() != nullptr;
    menu.addAction(QStringLiteral("Save plot as &PNG..."), this,
                   [this] { SaveActivePlot(PlotFormat::kPng); })
        ->setEnabled(plot);
    menu.addAction(QStringLiteral("Save plot as &SVG..."), this,
                   [this] { SaveActivePlot(PlotFormat::kSvg); })
        ->setEnabled(plot);
    menu.addAction(QStringLiteral("Save plot as P&DF..."), this,
                   [this] { SaveActivePlot(PlotFormat::kPdf); })
        ->setEnabled(plot);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Cascade"), area_, &QMdiArea::cascadeSubWindows);
    menu.addAction(QStringLiteral("&Tile"), area_, &QMdiArea::tileSubWindows);
  } else if (position == kHelpMenu) {
    menu.addAction(QStringLiteral("&About velor..."), this, &FrameWindow::ShowAbout);
  }
  // Placed between the two Window menu blocks so that the list comes above Exit; in the Help menu
  // it follows About.
  if (position == window_list_menu_) AddWindowList(menu);
  if (position == kWindowMenu) {
    menu.addSeparator();
    menu.addAction(QStringLiteral("E&xit"), this, &QWidget::close);
  }
}

void FrameWindow::AddWindowList(QMenu& menu) {
  menu.addSeparator();
  int number = 1;
  for (QMdiSubWindow* child : area_->subWindowList(QMdiArea::CreationOrder)) {
    QAction* action =
        menu.addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
    action->setCheckable(true);
    // A closed child is only hidden, so being the active one is not enough for a check mark.
    action->setChecked(child == area_->activeSubWindow() && child->isVisible());
    // Capturing the pointer relies on child windows outliving their closing, as AddChild arranges.
    connect(action, &QAction::triggered, this, [this, child] {
      child->show();
      area_->setActiveSubWindow(child);
    });
  }
}

bool FrameWindow::SetWindowListMenu(int position) {
  if (top_menu(position) == nullptr) return false;
  const int previous = window_list_menu_;
  window_list_menu_ = position;
  // window_list_menu_ already holds the new position, so this refill drops the list from the old
  // menu and the next adds it to the new one.
  FillMenu(previous);
  FillMenu(position);
  return true;
}

PlotView& FrameWindow::OpenPlot(int unit) {
  // For a known unit only the current plot changes; its window is neither resized nor shown again.
  if (PlotView* existing = plot(unit)) {
    current_plot_ = existing;
    return *existing;
  }
  auto* view = new PlotView(unit, plot_width_, plot_height_);
  QMdiSubWindow* child = AddChild(*area_, view, view->Title());
  child->resize(view->sizeHint() + QSize(12, 36));
  child->show();
  plots_[unit] = view;
  plot_children_[unit] = child;
  current_plot_ = view;
  return *view;
}

PlotView* FrameWindow::plot(int unit) const {
  const auto found = plots_.find(unit);
  return found == plots_.end() ? nullptr : found->second;
}

// The map is ordered by key, so the views come in ascending unit number.
std::vector<PlotView*> FrameWindow::plots() const {
  std::vector<PlotView*> views;
  for (const auto& [unit, view] : plots_) views.push_back(view);
  return views;
}

void FrameWindow::PlotChanged(PlotView& view, bool title_changed) {
  if (title_changed) {
    const auto found = plot_children_.find(view.window().unit());
    if (found != plot_children_.end()) found->second->setWindowTitle(view.Title());
  }
  view.ScheduleRepaint();
}

PlotView* FrameWindow::ActivePlot() const {
  QMdiSubWindow* child = area_->activeSubWindow();
  // The cast gives nullptr when the active child holds the text window, which is what disables the
  // save entries.
  return child == nullptr ? nullptr : qobject_cast<PlotView*>(child->widget());
}

void FrameWindow::SaveActivePlot(PlotFormat format) {
  if (PlotView* view = ActivePlot()) view->SaveAs(format);
}

void FrameWindow::ShowAbout() {
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("About velor"));
  box.setTextFormat(Qt::PlainText);
  box.setText(about_text_.isEmpty() ? QString::fromUtf8(kProductNotice) : about_text_);
  box.setIconPixmap(ProgramIcon().pixmap(64, 64));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void FrameWindow::ShowRunEnded(const QString& message) { statusBar()->showMessage(message); }

void FrameWindow::closeEvent(QCloseEvent* event) {
  // Set before Closed is emitted, because slots may ask closed(). RunDesktopProgram quits on
  // whichever comes last, the end of the run or this closing, and each side tests the other's
  // flag.
  closed_ = true;
  event->accept();
  Q_EMIT Closed();
}

}  // namespace velor::qt
