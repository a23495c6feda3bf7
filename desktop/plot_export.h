#pragma once

#include <QLocale>
#include <QPageLayout>
#include <QString>
#include <optional>

#include "platform/plot_window.h"
#include "text/outcome.h"

namespace velor::qt {

enum class PlotFormat { kPng, kSvg, kPdf };

// The format a file name's suffix asks for; PNG when it names none we know.
PlotFormat FormatFromSuffix(const QString& path);

// The PDF page: landscape Letter where the locale measures in US units, A4
// elsewhere, with margins of 10 mm.
QPageLayout PdfPageLayout(const QLocale& locale);

// Writes the plot at the window's pixel size: PNG through the painter, SVG
// as the same document the headless front end writes, PDF on a landscape
// page of paper size. Returns the reason when the file cannot be written.
Outcome<void> SavePlot(const platform::PlotWindow& window, const QString& path, PlotFormat format);

}  // namespace velor::qt
