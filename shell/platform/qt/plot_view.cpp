/*
 * Shows one plot window's display list as a widget and saves it to a file. Drawing changes only
 * the list; ScheduleRepaint then starts a short timer, whose end triggers one paint of the whole
 * picture. Saving hands the same list to SavePlot, so the file does not depend on the widget's
 * size.
 */
#include "shell/platform/qt/plot_view.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include "shell/platform/qt/plot_painter.h"

namespace velor::qt {
namespace {

struct FormatChoice {
  PlotFormat format;
  const char* menu_text;
  const char* filter;
  const char* suffix;
};

// The context menu lists the formats in this order, and ChoiceFor falls back to the first entry.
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

PlotView::PlotView(int unit, int width, int height, QWidget* parent)
    : QWidget(parent), window_(unit, width, height) {
  // Qt no longer clears the background for this widget, so paintEvent has to cover every pixel
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Smaller, and the chart's texts (22 pixels high in a window of the
  // default size) would no longer be readable.
  setMinimumSize(640, 360);
  repaint_timer_.setSingleShot(true);
  repaint_timer_.setInterval(100);
  connect(&repaint_timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void PlotView::ScheduleRepaint() {
  // A running timer is left alone: restarting it on each call would put the repaint off for as
  // long as calls keep coming within 100 ms.
  if (!repaint_timer_.isActive()) repaint_timer_.start();
}

QString PlotView::Title() const {
  QString title = QString::fromStdString(window_.title());
  while (title.endsWith(' ')) title.chop(1);
  // A title made only of blanks is empty by now, so unit 3 would show as "Unit 3".
  if (title.isEmpty()) title = QStringLiteral("Unit %1").arg(window_.unit());
  return title;
}

// A picture of 1600 by 900 asks for 800 by 450.
QSize PlotView::sizeHint() const {
  // Half the picture's size: room for the text window and a few plots.
  return {window_.width() / 2, window_.height() / 2};
}

void PlotView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The picture keeps its proportions, so margins can remain beside it; this fill covers them.
  painter.fillRect(rect(), palette().window());
  PaintPlot(painter, window_, QRectF(rect()));
}

void PlotView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  for (const FormatChoice& choice : kFormats) {
    const PlotFormat format = choice.format;
    menu.addAction(QString::fromLatin1(choice.menu_text), this, [this, format] { SaveAs(format); });
  }
  menu.exec(event->globalPos());
}

void PlotView::SaveAs(PlotFormat format) {
  const FormatChoice& choice = ChoiceFor(format);
  QFileDialog dialog(this, QStringLiteral("Save %1").arg(Title()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromLatin1(choice.filter));
  dialog.setDefaultSuffix(QString::fromLatin1(choice.suffix));
  // Proposes a name from unit and format, such as plot-3.png; the default suffix is added if the
  // user types a name without one.
  dialog.selectFile(QStringLiteral("plot-%1.%2").arg(window_.unit()).arg(choice.suffix));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // A result that holds a value is the error text; success shows nothing.
  if (const auto error = SavePlot(window_, path, format)) {
    QMessageBox::warning(this, Title(), *error);
  }
}

}  // namespace velor::qt
