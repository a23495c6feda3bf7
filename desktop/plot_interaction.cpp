/*
 * Turns mouse, wheel, key and menu input into changes of a view that the derived class draws, and
 * into markers on its points. A change of view by zooming, panning or framing takes one route:
 * RememberView, then the change, then Settled, which decides whether the remembered view goes into
 * the history. A drag spreads this route over press, moves and release. Back and Forward step
 * through the history without it. Markers live in a shared MarkerSet whose Changed signal brings
 * the redraw, so a click just toggles a point there.
 */
#include "desktop/plot_interaction.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "desktop/marker_set.h"

namespace velor::qt {
namespace {

constexpr double kZoomStep = 1.25;
// A click this far from every point places nothing.
constexpr double kReach = 12.0;
// A press and release closer than this is a click; farther, a drag.
constexpr double kClickTravel = 4.0;
// An arrow key's pan.
constexpr double kPanStep = 40.0;
// Wheel steps less than this apart belong to one burst.
constexpr qint64 kBurstMs = 600;

struct FormatChoice {
  PlotFormat format;
  const char* menu_text;
  const char* filter;
  const char* suffix;
};

// The order here is the order of the save entries in the context menu.
constexpr FormatChoice kFormats[] = {
    {PlotFormat::kPng, "Save as PNG image...", "PNG image (*.png)", "png"},
    {PlotFormat::kSvg, "Save as SVG drawing...", "SVG drawing (*.svg)", "svg"},
    {PlotFormat::kPdf, "Save as PDF document...", "PDF document (*.pdf)", "pdf"},
};

const FormatChoice& ChoiceFor(PlotFormat format) {
  for (const FormatChoice& choice : kFormats) {
    if (choice.format == format) return choice;
  }
  return kFormats[0];
}

}  // namespace

PlotInteraction::PlotInteraction(QString frame_action, QWidget* parent)
    : QWidget(parent), frame_action_(std::move(frame_action)) {
  // Qt no longer erases the background with this set, so the derived paintEvent must cover every
  // pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held and hovering would read out
  // nothing.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Small enough for Tile to set a plot beside the text window.
  setMinimumSize(320, 180);
}

void PlotInteraction::SetTrace(PortTrace trace) {
  trace_ = std::move(trace);
  // The index belongs to the old trace and may lie beyond the end of the new one, so it goes
  // before anything is redrawn.
  hovered_ = -1;
  TraceChanged();
  Redraw();
}

void PlotInteraction::SetMarkers(MarkerSet* markers) {
  markers_ = markers;
  if (markers_ != nullptr) connect(markers_, &MarkerSet::Changed, this, [this] { Redraw(); });
}

QPointF PlotInteraction::ZoomCentre() const {
  const QPointF cursor = mapFromGlobal(QCursor::pos());
  return rect().contains(cursor.toPoint()) ? cursor : QRectF(rect()).center();
}

void PlotInteraction::Settled(bool burst) {
  // Read the timer before start() resets it. Each step restarts the 600 ms: wheel steps at 0, 400
  // and 900 ms are one burst, and Back returns to the view before the first; a step at 1600 ms,
  // 700 ms after the last, begins another.
  const bool same_burst = burst && burst_.isValid() && burst_.elapsed() < kBurstMs;
  if (burst) {
    burst_.start();
  } else {
    // Ends the burst, so that a wheel step right after a key or a drag gets its own history entry.
    burst_.invalidate();
  }
  if (!same_burst) KeepRemembered();
}

void PlotInteraction::ZoomIn() {
  RememberView();
  ZoomAt(ZoomCentre(), kZoomStep);
  Settled();
}

void PlotInteraction::ZoomOut() {
  RememberView();
  ZoomAt(ZoomCentre(), 1.0 / kZoomStep);
  Settled();
}

void PlotInteraction::ResetView() {
  RememberView();
  ShowWhole();
  Settled();
}

bool PlotInteraction::Frame() {
  // Must come before the change. KeepRemembered compares this view with the one shown afterwards
  // and records nothing if they are equal, so framing that changes nothing adds no step to Back.
  RememberView();
  const bool framed = ShowFramed();
  Settled();
  return framed;
}

bool PlotInteraction::Back() { return StepThroughHistory(true); }

bool PlotInteraction::Forward() { return StepThroughHistory(false); }

bool PlotInteraction::ClickAt(const QPointF& device) {
  if (markers_ == nullptr) return false;
  const int point = NearestPoint(device);
  // The test for -1 comes first, so Distance is not asked about a point that does not exist.
  if (point < 0 || Distance(point, device) > kReach) return false;
  markers_->Toggle(point);
  return true;
}

QString PlotInteraction::ReadOutAt(const QPointF& device) {
  if (!trace_ || trace_->size() == 0) return {};
  const int nearest = NearestPoint(device);
  // Moves arrive far more often than the nearest point changes, so the ring is redrawn only when
  // it has to move.
  if (nearest != hovered_) {
    hovered_ = nearest;
    Redraw();
  }
  return ReadOutOf(nearest);
}

void PlotInteraction::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 per wheel notch, and finer devices send less. A delta of 30 is a quarter step,
  // a factor of about 1.057, and four of them multiply to the 1.25 of a full notch; -120 gives
  // 0.8.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) {
    RememberView();
    ZoomAt(event->position(), std::pow(kZoomStep, steps));
    Settled(true);
  }
  event->accept();
}

void PlotInteraction::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    drag_from_ = event->position();
    pressed_at_ = event->position();
    // Remembered once at the press, so that a drag of many moves becomes a single history entry at
    // the release.
    RememberView();
    setCursor(Qt::ClosedHandCursor);
  }
  QWidget::mousePressEvent(event);
}

void PlotInteraction::mouseMoveEvent(QMouseEvent* event) {
  if (drag_from_ && (event->buttons() & Qt::LeftButton)) {
    Pan(event->position() - *drag_from_);
    // Pan takes the travel since the last move, while pressed_at_ stays put for the click test. A
    // press at x = 100 with moves to 110 and 130 pans by 10, then 20, and the release measures 30.
    drag_from_ = event->position();
  }
  const QString text = ReadOutAt(event->position());
  if (!text.isEmpty()) Q_EMIT ReadOutChanged(text);
}

void PlotInteraction::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && drag_from_) {
    drag_from_.reset();
    unsetCursor();
    const QPointF moved = event->position() - pressed_at_;
    // Squares are compared to spare the root: an offset of (2, 3) gives 13 < 16, a click; (0, 4)
    // gives 16, a drag.
    if (QPointF::dotProduct(moved, moved) < kClickTravel * kClickTravel) {
      ClickAt(event->position());
    } else {
      Settled();
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void PlotInteraction::leaveEvent(QEvent* event) {
  if (hovered_ >= 0) {
    hovered_ = -1;
    Redraw();
    // The empty text tells listeners that no point is read out any more; mouseMoveEvent does not
    // send empty texts.
    Q_EMIT ReadOutChanged(QString());
  }
  QWidget::leaveEvent(event);
}

void PlotInteraction::keyPressEvent(QKeyEvent* event) {
  // The history keys are matched first because Alt+Left also carries Key_Left, which would pan
  // below.
  if (event->matches(QKeySequence::Back)) {
    Back();
  } else if (event->matches(QKeySequence::Forward)) {
    Forward();
  } else {
    switch (event->key()) {
      case Qt::Key_Plus:
      case Qt::Key_Equal:
        ZoomIn();
        break;
      case Qt::Key_Minus:
        ZoomOut();
        break;
      case Qt::Key_0:
      case Qt::Key_Home:
        ResetView();
        break;
      case Qt::Key_F:
        Frame();
        break;
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down: {
        const int key = event->key();
        RememberView();
        // The picture moves against the arrow: Left shifts it 40 pixels to the right and uncovers
        // what lies to the left.
        Pan(QPointF(key == Qt::Key_Left    ? kPanStep
                    : key == Qt::Key_Right ? -kPanStep
                                           : 0.0,
                    key == Qt::Key_Up     ? kPanStep
                    : key == Qt::Key_Down ? -kPanStep
                                          : 0.0));
        Settled();
        break;
      }
      default:
        QWidget::keyPressEvent(event);
        // Returns past accept(), so a key not used here can still reach the parent widget.
        return;
    }
  }
  event->accept();
}

void PlotInteraction::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The text after the tab is only displayed as a shortcut; keyPressEvent does the work for the
  // key.
  menu.addAction(QStringLiteral("Zoom &in\t+"), this, &PlotInteraction::ZoomIn);
  menu.addAction(QStringLiteral("Zoom &out\t-"), this, &PlotInteraction::ZoomOut);
  menu.addAction(frame_action_ + QStringLiteral("\tF"), this, &PlotInteraction::Frame)
      ->setEnabled(trace_.has_value());
  menu.addAction(QStringLiteral("&Reset view\t0"), this, &PlotInteraction::ResetView);
  menu.addAction(QStringLiteral("&Back\tAlt+Left"), this, &PlotInteraction::Back)
      ->setEnabled(CanGoBack());
  menu.addAction(QStringLiteral("For&ward\tAlt+Right"), this, &PlotInteraction::Forward)
      ->setEnabled(CanGoForward());
  if (markers_ != nullptr) {
    menu.addAction(QStringLiteral("&Clear markers"), markers_, &MarkerSet::Clear)
        ->setEnabled(!markers_->points().empty());
  }
  menu.addSeparator();
  for (const FormatChoice& choice : kFormats) {
    const PlotFormat format = choice.format;
    menu.addAction(QString::fromLatin1(choice.menu_text), this, [this, format] { SaveAs(format); });
  }
  // exec() blocks until the menu closes, so the menu can live on the stack.
  menu.exec(event->globalPos());
}

QString AskPlotPath(QWidget* parent, const QString& title, const QString& stem, PlotFormat format) {
  const FormatChoice& choice = ChoiceFor(format);
  QFileDialog dialog(parent, QStringLiteral("Save %1").arg(title));
  // Set ahead of the other properties, as Qt asks for this option.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromLatin1(choice.filter));
  // Added when the typed name has no suffix: "plot" becomes "plot.png" for PNG.
  dialog.setDefaultSuffix(QString::fromLatin1(choice.suffix));
  // The two-argument arg() replaces both places in one pass, so a "%2" within the stem stays as it
  // is.
  dialog.selectFile(QStringLiteral("%1.%2").arg(stem, QString::fromLatin1(choice.suffix)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace velor::qt
