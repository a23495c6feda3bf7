/*
 * Writes a plot window's picture to disk as PNG, SVG or PDF, with SavePlot choosing the writer
 * from the format it is given. PNG and PDF are painted by PaintPlot, onto an image or a page,
 * while SVG is text from RenderSvg. Each writer opens the target for truncation first and turns a
 * failure it detects into a Refusal with the path and a reason.
 */
#include "desktop/plot_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <string>

#include "desktop/plot_painter.h"

namespace velor::qt {
namespace {

Refusal CannotWrite(const QString& path, const QString& reason) {
  return Refusal{0, QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString()};
}

Outcome<void> SavePng(const platform::PlotWindow& window, const QString& path) {
  QImage image(window.width(), window.height(), QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so it needs a fill before painting.
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is saved.
    QPainter painter(&image);
    PaintPlot(painter, window, QRectF(image.rect()));
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return CannotWrite(path, file.errorString());
  if (!image.save(&file, "PNG")) return CannotWrite(path, file.errorString());
  return {};
}

Outcome<void> SaveSvg(const platform::PlotWindow& window, const QString& path) {
  const std::string svg = platform::RenderSvg(window);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return CannotWrite(path, file.errorString());
  // QFile buffers writes, so an error such as a full disk may show only at the flush.
  if (file.write(svg.data(), static_cast<qint64>(svg.size())) != static_cast<qint64>(svg.size()) ||
      !file.flush()) {
    return CannotWrite(path, file.errorString());
  }
  return {};
}

Outcome<void> SavePdf(const platform::PlotWindow& window, const QString& path) {
  // Check the file first: the PDF writer only says that painting failed.
  {
    // The block closes this handle before the PDF writer opens the same path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return CannotWrite(path, file.errorString());
  }
  QPdfWriter writer(path);
  // At 96 dots per inch the 277 mm between the margins of landscape A4 come to about 1047 units.
  writer.setResolution(96);
  writer.setPageLayout(PdfPageLayout(QLocale()));
  QPainter painter;
  if (!painter.begin(&writer)) return CannotWrite(path, QStringLiteral("the PDF writer failed"));
  // The picture fills the printable area, its proportions kept.
  PaintPlot(painter, window, QRectF(0, 0, writer.width(), writer.height()));
  painter.end();
  return {};
}

}  // namespace

QPageLayout PdfPageLayout(const QLocale& locale) {
  const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem;
  return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Landscape,
                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

PlotFormat FormatFromSuffix(const QString& path) {
  // Only the part after the last dot counts: "a.svg.PDF" gives pdf.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("svg")) return PlotFormat::kSvg;
  if (suffix == QLatin1String("pdf")) return PlotFormat::kPdf;
  return PlotFormat::kPng;
}

Outcome<void> SavePlot(const platform::PlotWindow& window, const QString& path, PlotFormat format) {
  switch (format) {
    case PlotFormat::kSvg:
      return SaveSvg(window, path);
    case PlotFormat::kPdf:
      return SavePdf(window, path);
    case PlotFormat::kPng:
      break;
  }
  return SavePng(window, path);
}

}  // namespace velor::qt
