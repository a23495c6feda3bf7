// The frame's child windows: the text window keeps every line, plot windows
// carry their titles, paint their display lists whole at any size, and save
// themselves as PNG, SVG and PDF.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "desktop/frame_window.h"
#include "desktop/plot_export.h"
#include "desktop/plot_painter.h"
#include "desktop/plot_view.h"
#include "desktop/qt_platform.h"
#include "desktop/text_window.h"
#include "modal_driver.h"

namespace velor::qt {
namespace {

class WindowsTest : public ::testing::Test {
 protected:
  // A plot window as the program sets one up: title, white, y up, the unit
  // circle filling the height of the view area.
  void OpenPlot(int unit) {
    platform.OpenChildWindow(unit);
    platform::WindowConfig config;
    config.title = "PLOT " + std::to_string(unit);
    platform.ConfigureWindow(config);
    platform.QueryWindow(config);
    platform.SetBackColour(0xFFFFFF);
    platform.ClearWindow(0);
    platform.SetDrawColour(0x000000);
    platform.SetViewArea(50, 50, static_cast<std::int16_t>(config.pixel_width - 50),
                         static_cast<std::int16_t>(config.pixel_height - 50));
    const double margin =
        (config.pixel_width - config.pixel_height) * 2.0 / (config.pixel_height - 100);
    platform.SetWorldCoords(true, -1 - margin, 1.0, 1.0, -1.0);
  }

  static int DarkPixels(const QImage& image, const QRect& region) {
    int dark = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
      for (int x = region.left(); x <= region.right(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) ++dark;
      }
    }
    return dark;
  }

  FrameWindow frame;
  QtPlatform platform{frame};
};

TEST_F(WindowsTest, TextWindowKeepsEveryLineInAFixedPitchFont) {
  for (int i = 0; i < 3000; ++i) platform.WriteTextLine(" line " + std::to_string(i) + "   ");
  platform.WriteTextLine(std::string("field\0\0", 7));
  const std::vector<std::string> lines = frame.text_window().Lines();
  ASSERT_EQ(lines.size(), 3001u);
  EXPECT_EQ(lines.front(), " line 0   ");  // trailing blanks kept
  EXPECT_EQ(lines[2999], " line 2999   ");
  EXPECT_EQ(lines.back(), "field  ");  // unset fillers show as blanks
  // Every character as wide as every other, whatever the font says of itself.
  const QFontMetrics metrics(frame.text_window().font());
  const int width = metrics.horizontalAdvance(QChar(u'0'));
  EXPECT_GT(width, 0);
  for (const QChar c : QStringLiteral("iIl1.,: MW@m_|")) {
    EXPECT_EQ(metrics.horizontalAdvance(c), width) << "character " << static_cast<int>(c.unicode());
  }
}

TEST_F(WindowsTest, AboutBoxShowsTheProgramsTextAndVersion) {
  EXPECT_EQ(platform.SetAboutText("VELOR FOR WINDOWS\nnotice"), 0);
  EXPECT_EQ(platform.SetAboutText(std::string(513, 'x')), -1);  // too long: kept out
  testing::ModalDriver driver;
  driver.Expect<QMessageBox>("About box", [](QMessageBox& box) {
    EXPECT_EQ(box.text().toStdString(),
              "VELOR FOR WINDOWS\nnotice\n\nvelor-gui version " VELOR_VERSION);
    box.accept();
  });
  frame.ShowAbout();
}

TEST_F(WindowsTest, PlotWindowsAreTitledAndListed) {
  OpenPlot(10);
  OpenPlot(11);
  ASSERT_EQ(frame.plots().size(), 2u);
  QStringList titles;
  for (QMdiSubWindow* child : frame.area().subWindowList(QMdiArea::CreationOrder)) {
    titles << child->windowTitle();
  }
  EXPECT_EQ(titles, (QStringList{"Text window", "PLOT 10", "PLOT 11"}));

  EXPECT_TRUE(platform.SetWindowListMenu(1));
  EXPECT_FALSE(platform.SetWindowListMenu(3));
  QMenu* window_menu = frame.top_menu(1);
  ASSERT_NE(window_menu, nullptr);
  Q_EMIT window_menu->aboutToShow();
  QStringList listed;
  for (QAction* action : window_menu->actions()) listed << action->text();
  EXPECT_TRUE(listed.contains("&3 PLOT 11")) << listed.join('|').toStdString();

  // Closing a plot window hides it; the list shows it again.
  QMdiSubWindow* child = frame.area().subWindowList(QMdiArea::CreationOrder).at(1);
  child->close();
  EXPECT_FALSE(child->isVisible());
  EXPECT_EQ(frame.area().subWindowList().size(), 3);
}

TEST_F(WindowsTest, OperationsBeforeAnyPlotWindowDoNothing) {
  EXPECT_FALSE(platform.DrawLineTo(1, 1));
  platform::WindowConfig config;
  EXPECT_FALSE(platform.QueryWindow(config));
  EXPECT_EQ(platform.PickFont("t'arial'h22e"), -1);
}

TEST_F(WindowsTest, ThePictureIsScaledWholeIntoAnyWidget) {
  platform::PlotWindow window(10, 1600, 900);
  struct Case {
    QRectF target;
    QRectF picture;
  };
  const Case cases[] = {
      {QRectF(0, 0, 1600, 900), QRectF(0, 0, 1600, 900)},
      {QRectF(0, 0, 800, 900), QRectF(0, 225, 800, 450)},   // narrow: bands above and below
      {QRectF(0, 0, 1600, 450), QRectF(400, 0, 800, 450)},  // low: bands at the sides
      {QRectF(10, 20, 3200, 1800), QRectF(10, 20, 3200, 1800)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.width());
    EXPECT_EQ(PictureRect(window, c.target), c.picture);
  }
}

TEST_F(WindowsTest, PaintsTheChartWhereTheWorldCoordinatesPutIt) {
  OpenPlot(10);
  platform.MovePen(-1, 0);
  platform.DrawLineTo(1, 0);  // the real axis: y = 450 in a 1600 x 900 window
  platform.DrawEllipse(3, 0.45, 0.05, 0.55, -0.05);  // a dot centred on (0.5, 0)
  PlotView* view = frame.plot(10);
  ASSERT_NE(view, nullptr);

  for (const double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    QImage image(static_cast<int>(1600 * scale), static_cast<int>(900 * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
      QPainter painter(&image);
      PaintPlot(painter, view->window(), QRectF(image.rect()));
    }
    const auto at = [scale](int x, int y, int w, int h) {
      return QRect(static_cast<int>(x * scale), static_cast<int>(y * scale),
                   std::max(1, static_cast<int>(w * scale)),
                   std::max(1, static_cast<int>(h * scale)));
    };
    // The axis runs from x = 1600 - 50 - 800 to 1550.
    EXPECT_GT(DarkPixels(image, at(800, 448, 100, 4)), 0);
    EXPECT_EQ(DarkPixels(image, at(800, 400, 100, 40)), 0);
    // The dot, 40 pixels across at full size, at (1350, 450).
    EXPECT_GT(DarkPixels(image, at(1340, 430, 20, 15)), 0);
    // Outside the view area nothing is drawn: the background stays white.
    EXPECT_EQ(DarkPixels(image, at(0, 0, 1600, 40)), 0);
  }
}

TEST_F(WindowsTest, TextsAreDrawnUprightAtTheirCorner) {
  OpenPlot(10);
  platform.LoadFontList();
  EXPECT_GE(platform.PickFont("t'arial'h22e"), 0);
  platform.MovePen(-1, 1);  // the top-left corner of the chart's square
  platform.DrawTextAt("WWWWWWWW");
  QImage image(1600, 900, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    PaintPlot(painter, frame.plot(10)->window(), QRectF(image.rect()));
  }
  // The chart's square starts at x = 1550 - 800 = 750, y = 50; the text
  // hangs down from there, about 22 pixels high.
  EXPECT_GT(DarkPixels(image, QRect(750, 50, 100, 24)), 100);
  EXPECT_EQ(DarkPixels(image, QRect(750, 20, 100, 28)), 0);
  EXPECT_EQ(DarkPixels(image, QRect(750, 80, 100, 40)), 0);
}

TEST_F(WindowsTest, SavesThePlotAsPngSvgAndPdf) {
  OpenPlot(10);
  platform.MovePen(-1, 0);
  platform.DrawLineTo(1, 0);
  const platform::PlotWindow& window = frame.plot(10)->window();
  QTemporaryDir folder;

  const QString png = folder.filePath("plot.png");
  ASSERT_EQ(SavePlot(window, png, FormatFromSuffix(png)).ok(), true);
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(1600, 900));
  EXPECT_GT(DarkPixels(image, QRect(800, 448, 100, 4)), 0);

  const QString svg = folder.filePath("plot.svg");
  ASSERT_EQ(SavePlot(window, svg, FormatFromSuffix(svg)).ok(), true);
  QFile svg_file(svg);
  ASSERT_TRUE(svg_file.open(QIODevice::ReadOnly));
  EXPECT_EQ(svg_file.readAll().toStdString(), platform::RenderSvg(window));

  const QString pdf = folder.filePath("plot.pdf");
  ASSERT_EQ(SavePlot(window, pdf, FormatFromSuffix(pdf)).ok(), true);
  QFile pdf_file(pdf);
  ASSERT_TRUE(pdf_file.open(QIODevice::ReadOnly));
  const QByteArray document = pdf_file.readAll();
  EXPECT_TRUE(document.startsWith("%PDF-"));
  // A landscape sheet of paper: A4 is 842 by 595 points, Letter 792 by 612.
  const qsizetype box = document.indexOf("/MediaBox [");
  ASSERT_GE(box, 0);
  const QList<QByteArray> corners =
      document.mid(box + 11, document.indexOf(']', box) - box - 11).trimmed().split(' ');
  ASSERT_EQ(corners.size(), 4);
  const double width = corners[2].toDouble();
  const double height = corners[3].toDouble();
  EXPECT_TRUE((std::abs(width - 842) < 1 && std::abs(height - 595) < 1) ||
              (std::abs(width - 792) < 1 && std::abs(height - 612) < 1))
      << width << " x " << height;

  // A folder that does not exist: a reason, no crash.
  for (const char* name : {"none/plot.png", "none/plot.svg", "none/plot.pdf"}) {
    SCOPED_TRACE(name);
    const QString path = folder.filePath(name);
    const Outcome<void> refused = SavePlot(window, path, FormatFromSuffix(path));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.refusal().reason.find(path.toStdString()), std::string::npos);
  }
}

TEST_F(WindowsTest, PdfPagesAreLandscapeA4OrLetterByTheLocale) {
  const QPageLayout us = PdfPageLayout(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(us.pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(us.orientation(), QPageLayout::Landscape);
  const QPageLayout de = PdfPageLayout(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(de.pageSize().id(), QPageSize::A4);
  EXPECT_EQ(de.orientation(), QPageLayout::Landscape);
}

TEST_F(WindowsTest, QuittingAsksFirstOnlyWhileARunIsGoingOn) {
  QAction* exit = frame.findChild<QAction*>(QStringLiteral("exit"));
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  frame.show();
  frame.SetRunActive(true);
  {
    testing::ModalDriver driver;
    driver.Answer(QMessageBox::No, "A run is going on. End it and quit velor?");
    EXPECT_FALSE(frame.Quit());
    EXPECT_FALSE(frame.closed());
    driver.Answer(QMessageBox::Yes);
    EXPECT_TRUE(frame.Quit());
    EXPECT_TRUE(frame.closed());
  }
  FrameWindow idle;
  idle.show();
  testing::ModalDriver none;  // no question without a run
  EXPECT_TRUE(idle.Quit());
  EXPECT_TRUE(idle.closed());
}

}  // namespace
}  // namespace velor::qt
