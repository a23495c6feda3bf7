/*
 * Runs the main window: a workspace of child windows, two docks, the menus, and the questions
 * asked before quitting. OpenPlot creates a plot window per unit and enters it in three maps under
 * that unit; results arrive separately, and a trace that comes before its window waits in
 * pending_traces_ until OpenPlot collects it. Menu commands and the marker table act on the child
 * in front, found through ActivePanel, while current_plot_ is the last one opened and may be
 * another window. Choices such as a new run or dropped files leave as signals. Closing goes
 * through closeEvent, which saves the layout and emits Closed.
 */
#include "desktop/frame_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "desktop/banner.h"
#include "desktop/frequency_plot_view.h"
#include "desktop/marker_set.h"
#include "desktop/marker_table.h"
#include "desktop/plot_panel.h"
#include "desktop/plot_view.h"
#include "desktop/recent_files.h"
#include "desktop/results_table.h"
#include "desktop/template_dialog.h"
#include "desktop/text_window.h"
#include "desktop/window_placement.h"

#ifndef VELOR_VERSION
#define VELOR_VERSION "unknown"
#endif

namespace velor::qt {
namespace {

constexpr int kWindowMenu = 1;
constexpr int kHelpMenu = 2;
// Room a child window's frame and title take around its widget.
const QSize kChildDecoration(12, 36);

// The child window takes ownership of the widget and the workspace takes ownership of the child,
// so callers keep plain pointers that stay valid while the workspace lives.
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

// Shows a child window closed before: closing hid its widget as well.
void ShowChild(QMdiArea& area, QMdiSubWindow& child) {
  if (child.widget() != nullptr) child.widget()->show();
  child.show();
  area.setActiveSubWindow(&child);
  child.raise();
}

QSettings ProgramSettings() {
  return QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui"));
}

}  // namespace

// Keeps the order of the URLs. Folders and paths that do not exist fail isFile() and are left out,
// so the result can be empty even when local URLs were given.
QStringList LocalFiles(const QList<QUrl>& urls) {
  QStringList files;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    if (info.isFile()) files << info.absoluteFilePath();
  }
  return files;
}

FrameWindow::FrameWindow(int plot_width, int plot_height)
    : plot_width_(plot_width), plot_height_(plot_height) {
  setWindowTitle(QStringLiteral("velor"));
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  area_ = new QMdiArea(this);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);

  text_ = new TextWindow;
  text_child_ = AddChild(*area_, text_, QStringLiteral("Text window"));
  // The size set on a child window includes its frame and title, so their room is added to what
  // the text itself asks for.
  text_child_->resize(text_->sizeHint() + kChildDecoration);
  text_child_->move(0, 0);
  text_child_->show();

  results_ = new ResultsTable(this);
  // The table's dock is there from the start, so the plot windows are
  // placed in the room it leaves.
  addDockWidget(Qt::BottomDockWidgetArea, results_);
  connect(results_, &ResultsTable::PlotChosen, this, &FrameWindow::ShowPlot);
  // The markers' dock appears beside the table at the first marker placed.
  markers_ = new MarkerTable(this);
  addDockWidget(Qt::BottomDockWidgetArea, markers_);
  splitDockWidget(results_, markers_, Qt::Horizontal);
  markers_->hide();
  // Connected once markers_ exists, because the slot hands the markers of the window in front to
  // that table.
  connect(area_, &QMdiArea::subWindowActivated, this, &FrameWindow::ShowActiveMarkers);

  BuildFileMenu();
  BuildMenus();
  statusBar();
  const QScreen* screen = QGuiApplication::primaryScreen();
  FitToScreen(screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 860));
  // Comes last: restoreState can place only docks already added, and a saved layout has to
  // override the size FitToScreen has just chosen. On a first start nothing is saved and that size
  // stands.
  RestoreLayout();
}

FrameWindow::~FrameWindow() {
  // The workspace is destroyed with the window's children, after this part
  // of the window is gone; the windows it closes then must not reach it.
  area_->disconnect(this);
}

void FrameWindow::FitToScreen(const QRect& available) {
  setGeometry(FrameGeometryFor(available));
  // The table gets a fifth of the height: a few rows, the rest for the plots.
  resizeDocks({results_}, {std::max(110, height() / 5)}, Qt::Vertical);
  // Lays the docks out now. Otherwise the viewport measured below would still have its size from
  // before the resize.
  if (QLayout* frame_layout = layout()) frame_layout->activate();
  // The text window keeps to the left, leaving the rest to the plots, and
  // stands whole in the workspace above the results.
  const QSize text_size = text_->sizeHint() + kChildDecoration;
  const QSize workspace = area_->viewport()->size();
  // At most two fifths of the frame's width, so 512 of 1280 pixels. The floor of 200 keeps the
  // text window usable when the workspace is very low.
  text_child_->resize(
      text_size.boundedTo(QSize(width() * 2 / 5, std::max(200, workspace.height()))));
}

void FrameWindow::RestoreLayout() {
  QSettings settings = ProgramSettings();
  const QByteArray saved = settings.value(QStringLiteral("frame/geometry")).toByteArray();
  if (saved.isEmpty()) return;
  restoreGeometry(saved);
  restoreState(settings.value(QStringLiteral("frame/state")).toByteArray());
  // A layout left on a larger screen is brought onto this one.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(FitInto(geometry(), screen->availableGeometry()));
  }
}

// Writes the same two keys that RestoreLayout reads; a change to one has to be made in the other.
void FrameWindow::SaveLayout() {
  QSettings settings = ProgramSettings();
  settings.setValue(QStringLiteral("frame/geometry"), saveGeometry());
  settings.setValue(QStringLiteral("frame/state"), saveState());
}

void FrameWindow::BuildFileMenu() {
  file_menu_ = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* new_run =
      file_menu_->addAction(QStringLiteral("&New run..."), this, &FrameWindow::NewRunRequested);
  new_run->setShortcut(QKeySequence::New);
  new_run->setObjectName(QStringLiteral("newRun"));
  file_menu_->addAction(QStringLiteral("Fit &options..."), this, &FrameWindow::FitOptionsRequested);
  recent_menu_ = file_menu_->addMenu(QStringLiteral("Open &recent"));
  connect(recent_menu_, &QMenu::aboutToShow, this, &FrameWindow::FillRecentMenu);
  // The first filling cannot wait for aboutToShow: the submenu is disabled when there are no
  // files, and a disabled submenu does not open. For the same reason RecentFilesChanged refills it
  // when the list changes.
  FillRecentMenu();
  file_menu_->addSeparator();
  QAction* exit = file_menu_->addAction(QStringLiteral("E&xit"), this, &FrameWindow::Quit);
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  exit->setObjectName(QStringLiteral("exit"));
}

void FrameWindow::FillRecentMenu() {
  recent_menu_->clear();
  const QStringList files = RecentFiles::Files();
  int number = 1;
  for (const QString& path : files) {
    // The path is captured by value, as the action outlives this loop and its label holds just the
    // file name.
    recent_menu_
        ->addAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(path).fileName()), this,
                    [this, path] { Q_EMIT FilesChosen({path}); })
        ->setToolTip(path);
  }
  recent_menu_->setEnabled(!files.isEmpty());
}

void FrameWindow::BuildMenus() {
  for (const char* name : {"&Window", "&Help"}) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(name));
    // Taken before the menu is added, so Window gets 1 and Help gets 2, matching kWindowMenu and
    // kHelpMenu. The menu has to be in menus_ before FillMenu looks it up by that position.
    const int position = static_cast<int>(menus_.size()) + 1;
    menus_.push_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, position] { FillMenu(position); });
    FillMenu(position);
  }
}

// Positions count the entries of menus_ alone. The File menu is not among them, so position 1 is
// Window although File stands first on the bar.
QMenu* FrameWindow::top_menu(int position) const {
  if (position < 1 || position > static_cast<int>(menus_.size())) return nullptr;
  return menus_[static_cast<std::size_t>(position - 1)];
}

// Rebuilds the menu from nothing each time it is about to open, so the enabled states and the
// window list match the moment. The position must be valid, since the result of top_menu is
// dereferenced unchecked.
void FrameWindow::FillMenu(int position) {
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
    PlotView* active = ActivePlot();
    PlotPanel* panel = ActivePanel();
    // The actions from here to the markers use their captured pointer without a check. That holds
    // because each is disabled when its pointer is null, and a disabled action does not trigger.
    menu.addAction(QStringLiteral("&Fit to circle"), this, [active] { active->Frame(); })
        ->setEnabled(active != nullptr && active->trace().has_value());
    menu.addAction(QStringLiteral("&Reset view"), this, [active] { active->ResetView(); })
        ->setEnabled(active != nullptr);
    // Text after the tab is only displayed in the shortcut column; it binds no key, so the label
    // has to be kept in step with the real one by hand.
    menu.addAction(QStringLiteral("&Back\tAlt+Left"), this, [panel] { panel->Back(); })
        ->setEnabled(panel != nullptr);
    menu.addAction(QStringLiteral("For&ward\tAlt+Right"), this, [panel] { panel->Forward(); })
        ->setEnabled(panel != nullptr);
    menu.addAction(QStringLiteral("Clear &markers"), this, [panel] { panel->markers().Clear(); })
        ->setEnabled(panel != nullptr && !panel->markers().points().empty());
    // The toggle actions belong to their docks, not to the menu, so clear() removes them without
    // deleting them and the same action is added again at the next filling.
    QAction* marker_table = markers_->toggleViewAction();
    marker_table->setText(QStringLiteral("Mar&ker table"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Cascade"), this, &FrameWindow::Cascade);
    menu.addAction(QStringLiteral("&Tile"), area_, &QMdiArea::tileSubWindows);
    QAction* table = results_->toggleViewAction();
    table->setText(QStringLiteral("Results &table"));
    menu.addAction(table);
    menu.addAction(marker_table);
  } else if (position == kHelpMenu) {
    menu.addAction(QStringLiteral("&About velor..."), this, &FrameWindow::ShowAbout);
  }
  if (position == window_list_menu_) AddWindowList(menu);
}

void FrameWindow::AddWindowList(QMenu& menu) {
  menu.addSeparator();
  int number = 1;
  // Creation order keeps a window's number the same whichever window is in front; the stacking
  // order would renumber the list at each activation.
  for (QMdiSubWindow* child : area_->subWindowList(QMdiArea::CreationOrder)) {
    QAction* action =
        menu.addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
    action->setCheckable(true);
    // A child hidden by closing is not ticked, even if the workspace still names it as active.
    action->setChecked(child == area_->activeSubWindow() && child->isVisible());
    connect(action, &QAction::triggered, this, [this, child] { ShowChild(*area_, *child); });
  }
}

bool FrameWindow::SetWindowListMenu(int position) {
  if (top_menu(position) == nullptr) return false;
  // The new position is stored before both refills, so the old menu loses the list and the new one
  // gains it. Only positions that passed the check are stored, which keeps the previous one valid
  // for FillMenu.
  const int previous = window_list_menu_;
  window_list_menu_ = position;
  FillMenu(previous);
  FillMenu(position);
  return true;
}

// Returns the unit's existing window without showing it again if it was closed; ShowPlot does
// that. A new window is placed, wired to the status bar and the marker table, entered in the maps,
// and given a waiting trace if there is one.
PlotView& FrameWindow::OpenPlot(int unit) {
  if (PlotView* existing = plot(unit)) {
    current_plot_ = existing;
    return *existing;
  }
  auto* panel = new PlotPanel(unit, plot_width_, plot_height_);
  PlotView* view = &panel->chart();
  QMdiSubWindow* child = AddChild(*area_, panel, view->Title());
  // Brings the workspace to its real size before the new window is placed in it.
  if (QLayout* frame_layout = layout()) frame_layout->activate();
  const QSize area_size = area_->viewport()->size();
  // The first free column beside the text window. QRect::right() is the last column inside, so a
  // window at 0 with a width of 512 gives 511 + 1 = 512. With the text window hidden, plots may
  // start at 0.
  const int text_right = text_child_->isVisible() ? text_child_->geometry().right() + 1 : 0;
  const QRect placed = PlacePlotWindow(area_size, text_right, view->sizeHint(), kChildDecoration,
                                       view->minimumSize() + kChildDecoration, last_placed_);
  child->setGeometry(placed);
  // Remembered so that the next window is placed in relation to this one.
  last_placed_ = placed;
  child->show();
  const auto read_out = [this](const QString& text) {
    if (text.isEmpty()) {
      statusBar()->clearMessage();
    } else {
      statusBar()->showMessage(text);
    }
  };
  connect(view, &PlotInteraction::ReadOutChanged, this, read_out);
  connect(&panel->frequency(), &PlotInteraction::ReadOutChanged, this, read_out);
  // Markers_placed_ lets the table appear by itself once. If the user hides it afterwards, further
  // markers update it but do not bring it back.
  connect(&panel->markers(), &MarkerSet::Changed, this, [this, panel] {
    if (!panel->markers().points().empty() && !markers_placed_) {
      // The first marker of the session brings the table out.
      markers_placed_ = true;
      markers_->show();
      resizeDocks({markers_}, {width() * 2 / 5}, Qt::Horizontal);
    }
    ShowActiveMarkers();
  });
  panels_[unit] = panel;
  plots_[unit] = view;
  plot_children_[unit] = child;
  current_plot_ = view;
  // The analysis may report a unit's trace before its window is opened. It is moved into the panel
  // and its entry erased, so it is handed over once.
  if (auto pending = pending_traces_.find(unit); pending != pending_traces_.end()) {
    panel->SetTrace(std::move(pending->second));
    pending_traces_.erase(pending);
  }
  return *view;
}

PlotView* FrameWindow::plot(int unit) const {
  const auto found = plots_.find(unit);
  return found == plots_.end() ? nullptr : found->second;
}

PlotPanel* FrameWindow::panel(int unit) const {
  const auto found = panels_.find(unit);
  return found == panels_.end() ? nullptr : found->second;
}

QMdiSubWindow* FrameWindow::plot_child(int unit) const {
  const auto found = plot_children_.find(unit);
  return found == plot_children_.end() ? nullptr : found->second;
}

std::vector<PlotView*> FrameWindow::plots() const {
  std::vector<PlotView*> views;
  for (const auto& [unit, view] : plots_) views.push_back(view);
  return views;
}

// The map is sorted by unit, so its last key is the highest number, not the latest opened: units 3
// and then 1 give 3.
int FrameWindow::last_plot_number() const { return plots_.empty() ? 0 : plots_.rbegin()->first; }

void FrameWindow::PlotChanged(PlotView& view, bool title_changed) {
  if (title_changed) {
    const auto found = plot_children_.find(view.window().unit());
    if (found != plot_children_.end()) found->second->setWindowTitle(view.Title());
    // The marker table names the window in front by its title, not "Unit NN".
    if (ActivePlot() == &view) ShowActiveMarkers();
  }
  view.ScheduleRepaint();
}

void FrameWindow::Cascade() {
  area_->cascadeSubWindows();
  // Cascading gives each window the size it prefers; each is cut to what
  // the workspace holds below and right of its corner.
  const QRect workspace = area_->viewport()->rect();
  for (QMdiSubWindow* child : area_->subWindowList()) {
    if (!child->isVisible() || child->isMaximized() || child->isMinimized()) continue;
    const QRect at = child->geometry();
    // Right and bottom are the last pixels inside, hence the + 1: in a workspace 1000 wide, a
    // window at 30 has 999 - 30 + 1 = 970 pixels.
    const QSize room(workspace.right() - at.left() + 1, workspace.bottom() - at.top() + 1);
    // The minimum is applied last and wins, so a window whose corner is close to the edge can
    // still reach past the workspace.
    child->resize(at.size().boundedTo(room).expandedTo(child->minimumSizeHint()));
  }
}

void FrameWindow::ShowPlot(int unit) {
  if (QMdiSubWindow* child = plot_child(unit)) ShowChild(*area_, *child);
}

void FrameWindow::AddPortResult(const PortRecord& record, PortTrace trace, int file_points) {
  results_->AddPort(record, file_points);
  results_->show();
  // Without a window for this plot yet, the trace is parked for OpenPlot; a later trace for the
  // same number replaces the one parked.
  if (PlotPanel* contents = panel(record.plot_number)) {
    contents->SetTrace(std::move(trace));
  } else {
    pending_traces_[record.plot_number] = std::move(trace);
  }
}

void FrameWindow::AddS21Result(const S21Record& record, PortTrace trace) {
  results_->AddS21(record);
  results_->show();
  // A record without a positive plot number has no chart to go with it: its row is in the table
  // and the trace is dropped.
  if (record.plot_number <= 0) return;
  if (PlotPanel* contents = panel(record.plot_number)) {
    contents->SetTrace(std::move(trace));
  } else {
    pending_traces_[record.plot_number] = std::move(trace);
  }
}

void FrameWindow::AddAverages(const AveragesRecord& record) {
  results_->AddAverages(record);
  results_->show();
}

PlotPanel* FrameWindow::ActivePanel() const {
  QMdiSubWindow* child = area_->activeSubWindow();
  // The cast gives null for a child that holds no plot panel, such as the text window, so callers
  // have one null check for both no window and no plot.
  return child == nullptr ? nullptr : qobject_cast<PlotPanel*>(child->widget());
}

PlotView* FrameWindow::ActivePlot() const {
  PlotPanel* active = ActivePanel();
  return active == nullptr ? nullptr : &active->chart();
}

void FrameWindow::SaveActivePlot(PlotFormat format) {
  if (PlotPanel* active = ActivePanel()) active->SaveAs(format);
}

// Shows the markers of the window in front, whichever window caused the call: a change in another
// panel just redraws the same rows. A panel without a trace passes null for it.
void FrameWindow::ShowActiveMarkers() {
  PlotPanel* active = ActivePanel();
  if (active == nullptr) return;  // the text window in front: the table stays
  const std::optional<PortTrace>& trace = active->chart().trace();
  markers_->ShowMarkers(active->chart().Title(), trace ? &*trace : nullptr,
                        active->markers().points());
}

QString FrameWindow::AboutBoxText() const {
  const QString text = about_text_.isEmpty() ? QString::fromUtf8(kProductNotice) : about_text_;
  return text + QStringLiteral("\n\nvelor-gui version %1").arg(QStringLiteral(VELOR_VERSION));
}

void FrameWindow::ShowAbout() {
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("About velor"));
  box.setTextFormat(Qt::PlainText);
  box.setText(AboutBoxText());
  box.setIconPixmap(ProgramIcon().pixmap(64, 64));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void FrameWindow::SetRunActive(bool active) { run_active_ = active; }

void FrameWindow::BeginRun() {
  statusBar()->clearMessage();
  results_->BeginRun();
  text_->ScrollToEnd();
}

void FrameWindow::ShowTextWindowEnd() {
  ShowChild(*area_, *text_child_);
  text_->ScrollToEnd();
}

void FrameWindow::RecentFilesChanged() { FillRecentMenu(); }

// The question box runs its own event loop, so the window stays live while it is open. A second
// request arriving then is turned away by asking_quit_ instead of opening a second box.
bool FrameWindow::Quit() {
  if (asking_quit_) return false;  // the close button pressed again meanwhile
  if (run_active_ && !closed_) {
    asking_quit_ = true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("velor"),
                    QStringLiteral("A run is going on. End it and quit velor?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    const bool yes = box.exec() == QMessageBox::Yes;
    asking_quit_ = false;
    if (!yes) return false;
  }
  // Set before close(), so that closeEvent does not put the question again.
  quit_confirmed_ = true;
  close();
  return true;
}

void FrameWindow::ShowRunEnded(const QString& message) { statusBar()->showMessage(message); }

void FrameWindow::closeEvent(QCloseEvent* event) {
  // The window's own close button during a run asks as Exit does, once the
  // close event is over: a question asked inside it would leave Qt's close
  // half done (the frame gone, the run going on unseen).
  if (event->spontaneous() && run_active_ && !quit_confirmed_ && !closed_) {
    event->ignore();
    QTimer::singleShot(0, this, [this] { Quit(); });
    return;
  }
  if (!closed_) SaveLayout();
  // Set before the dialogs are rejected and Closed is emitted, so code that either one wakes
  // already sees closed() as true. It also keeps a second close event from saving the layout
  // again.
  closed_ = true;
  event->accept();
  // A question or dialog still waiting gets the answer that stops the run.
  for (QDialog* dialog : findChildren<QDialog*>()) {
    if (dialog->isVisible()) dialog->reject();
  }
  Q_EMIT Closed();
}

void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag with no usable file is not accepted here, so the pointer shows at once that it cannot
  // be dropped.
  if (event->mimeData()->hasUrls() && !LocalFiles(event->mimeData()->urls()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void FrameWindow::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData()->urls());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  Q_EMIT FilesChosen(files);
}

}  // namespace velor::qt
