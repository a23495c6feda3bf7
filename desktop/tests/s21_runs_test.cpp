// Transmission and notch resonators on the desktop: the kind chosen in the
// fit options, a run that asks for S21 files instead of showing the setup
// dialog, the polar chart and the view against frequency read out point by
// point with their shared markers, and the kind's fields in the results
// table.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <cmath>
#include <vector>

#include "desktop/desktop_run.h"
#include "desktop/fit_options_dialog.h"
#include "desktop/frame_window.h"
#include "desktop/frequency_plot_view.h"
#include "desktop/marker_set.h"
#include "desktop/marker_table.h"
#include "desktop/plot_panel.h"
#include "desktop/plot_view.h"
#include "desktop/results_columns.h"
#include "desktop/results_table.h"
#include "desktop/template_dialog.h"
#include "desktop/text_window.h"
#include "modal_driver.h"
#include "qt_test_support.h"

namespace velor::qt {
namespace {

using testing::ChooseItem;
using testing::Click;
using testing::ModalDriver;
using testing::ServeUntil;

const std::string kNotch = std::string(VELOR_SOURCE_DIR) + "/tests/fixtures/s21/notch.txt";
const std::string kOnePort = std::string(VELOR_QT_FIXTURES) + "/one_port_s11.txt";

class S21RunsTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui")).clear(); }
  void TearDown() override {
    QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui")).clear();
  }

  void RunToEnd() {
    const int before = session.runs_started();
    session.StartRun();
    ASSERT_TRUE(ServeUntil([&] { return session.runs_started() > before && session.finished(); }))
        << "the run did not end";
  }

  // The cell of the table's last row under the field's column.
  QString LastRowCell(std::string_view field) {
    QTableWidget& table = frame.results_table().table();
    const QTableWidgetItem* item = table.item(table.rowCount() - 1, ResultsColumnOf(field));
    return item == nullptr ? QString() : item->text();
  }

  FrameWindow frame;
  DesktopSession session{frame};
};

// Reflection at first, the classic readings open and the S21 parameter
// closed; an S21 kind turns both round, and the choice is the next run's.
TEST_F(S21RunsTest, TheKindIsChosenInTheFitOptions) {
  ModalDriver driver;
  driver.Expect<FitOptionsDialog>("fit options", [](FitOptionsDialog& dialog) {
    auto* kind = dialog.findChild<QComboBox*>(QStringLiteral("resonanceKind"));
    auto* parameter = dialog.findChild<QComboBox*>(QStringLiteral("transmissionParameter"));
    auto* refine = dialog.findChild<QCheckBox*>(QStringLiteral("refine"));
    ASSERT_TRUE(kind != nullptr && parameter != nullptr && refine != nullptr);
    EXPECT_EQ(dialog.resonator().kind, ResonanceKind::kReflection);
    EXPECT_FALSE(parameter->isEnabled());
    EXPECT_TRUE(refine->isEnabled());
    ASSERT_TRUE(ChooseItem(*kind, "Notch (S21 dip past a side-coupled resonator)"));
    EXPECT_TRUE(parameter->isEnabled());
    EXPECT_FALSE(refine->isEnabled());
    ASSERT_TRUE(ChooseItem(*parameter, "S12"));
    dialog.accept();
  });
  Q_EMIT frame.FitOptionsRequested();
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(session.resonator().kind, ResonanceKind::kNotch);
  EXPECT_TRUE(session.resonator().use_s12);

  // Cancel keeps the choice; the dialog opens on it.
  driver.Expect<FitOptionsDialog>("fit options again", [](FitOptionsDialog& dialog) {
    EXPECT_EQ(dialog.resonator().kind, ResonanceKind::kNotch);
    EXPECT_TRUE(dialog.resonator().use_s12);
    auto* kind = dialog.findChild<QComboBox*>(QStringLiteral("resonanceKind"));
    ChooseItem(*kind, "Transmission (S21 peak through the resonator)");
    dialog.reject();
  });
  Q_EMIT frame.FitOptionsRequested();
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(session.resonator().kind, ResonanceKind::kNotch);
}

// A notch run: no setup dialog, the S21 file asked for, the report block in
// the text window, the polar chart with its read-out, and a table row with
// the notch's fields near the sweep's truth (QL 5000, |Qc| 10000, phi 0.3).
TEST_F(S21RunsTest, ANotchRunEndsWithItsRowAndChart) {
  session.resonator().kind = ResonanceKind::kNotch;
  ModalDriver driver;
  driver.Expect<QFileDialog>("S21 file dialog", [](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "S21 file");
    EXPECT_TRUE(dialog.nameFilters().first().contains("*.s2p"));
    dialog.reject();
  });
  // The first dialog is cancelled: the run ends with nothing fitted.
  RunToEnd();
  EXPECT_EQ(frame.results_table().rows(), 0);

  driver.Type(kNotch).Answer(QMessageBox::No, "Load another input data?");
  RunToEnd();
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(session.run()->error().isEmpty()) << session.run()->error().toStdString();
  EXPECT_TRUE(session.run()->s21());

  bool block = false;
  for (const std::string& line : frame.text_window().Lines()) {
    block = block || line.find("NOTCH RESONATOR") != std::string::npos;
  }
  EXPECT_TRUE(block);

  ASSERT_EQ(frame.results_table().rows(), 1);
  const QStringList header = frame.results_table().Header();
  for (const char* shown : {"QL", "Qi", "Qc", "Qc_abs", "phi", "resonance", "delay (s)"}) {
    EXPECT_TRUE(header.contains(QString::fromLatin1(shown))) << shown;
  }
  // Neither the classic fields nor a transmission resonator's.
  for (const char* classic : {"Q0", "K", "Port", "Coupling", "K1", "couplings"}) {
    EXPECT_FALSE(header.contains(QString::fromLatin1(classic))) << classic;
  }
  const double qi = 1.0 / (1.0 / 5000 - std::cos(0.3) / 1e4);
  EXPECT_NEAR(LastRowCell("QL").toDouble() / 5000, 1.0, 1e-3);
  EXPECT_NEAR(LastRowCell("Qi").toDouble() / qi, 1.0, 1e-3);
  EXPECT_NEAR(LastRowCell("Qc").toDouble() / (1e4 / std::cos(0.3)), 1.0, 1e-3);
  EXPECT_NEAR(LastRowCell("phi").toDouble(), 0.3, 1e-2);
  EXPECT_EQ(LastRowCell("resonance"), "notch");
  EXPECT_NEAR(LastRowCell("delay").toDouble() / 40e-9, 1.0, 1e-2);  // the file's unit is Hz

  // The polar chart, its points read out as drawn.
  PlotView* view = frame.plot(10);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Title(), "PLOT 10 S21");
  ASSERT_TRUE(view->trace().has_value());
  EXPECT_EQ(view->trace()->size(), 201);
  const QString text = view->ReadOutAt(view->DeviceOfPoint(100));
  EXPECT_TRUE(text.contains(QStringLiteral("Point 101 of 201"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("S21/env"))) << text.toStdString();
  EXPECT_TRUE(view->Frame());
  EXPECT_GT(view->zoom(), 1.0);
  // A marker on the chart's point.
  EXPECT_TRUE(view->ClickAt(view->DeviceOfPoint(100)));
  EXPECT_EQ(frame.panel(10)->markers().points(), std::vector<int>{100});
}

// An S21 fit's window has the view against frequency on a second tab, as a
// port's has: the fitted resonator drawn as a curve, the points read out,
// and markers placed by a click, shared with the polar chart and listed.
TEST_F(S21RunsTest, AnS21WindowHasTheFrequencyTabWithMarkers) {
  frame.show();
  session.resonator().kind = ResonanceKind::kNotch;
  ModalDriver driver;
  driver.Type(kNotch).Answer(QMessageBox::No, "Load another input data?");
  RunToEnd();
  ASSERT_TRUE(driver.done());
  PlotPanel* panel = frame.panel(10);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->count(), 2);
  EXPECT_EQ(panel->tabText(0), "&Polar chart");
  EXPECT_EQ(panel->tabText(1), "Fre&quency");
  panel->setCurrentWidget(&panel->frequency());
  ASSERT_TRUE(panel->showing_frequency());
  FrequencyPlotView& frequency = panel->frequency();
  frequency.resize(900, 500);
  ASSERT_TRUE(frequency.trace().has_value());
  EXPECT_EQ(frequency.trace()->size(), 201);

  bool curve = false;
  std::string texts;
  for (const platform::DisplayItem& item : frequency.picture().items()) {
    curve = curve || (item.kind == platform::DisplayItem::Kind::kLine &&
                      item.colour == frequency_colours::kFit);
    texts += item.text + "|";
  }
  EXPECT_TRUE(curve);
  EXPECT_NE(texts.find("|S21| (dB)"), std::string::npos) << texts;
  const QString read_out = frequency.ReadOutAt(QPointF(frequency.ColumnOfPoint(100), 250));
  EXPECT_TRUE(read_out.startsWith("PLOT 10 S21   Point 101 of 201")) << read_out.toStdString();

  // A click at a point's column marks it; the chart's click adds its own.
  Click(frequency, QPointF(frequency.ColumnOfPoint(150), 250));
  PlotView& chart = panel->chart();
  chart.resize(900, 500);
  Click(chart, chart.DeviceOfPoint(100));
  EXPECT_EQ(panel->markers().points(), (std::vector<int>{150, 100}));
  EXPECT_EQ(frame.marker_table().table().rowCount(), 2);
  int rings = 0;
  for (const platform::DisplayItem& item : frequency.picture().items()) {
    rings += item.kind == platform::DisplayItem::Kind::kEllipse &&
             item.colour == frequency_colours::kMarker;
  }
  EXPECT_EQ(rings, 2 * 2 * 3);  // two rings for each marker on each panel
}

// A session with both kinds shows both kinds' columns, and the classic run
// after a notch run still shows its setup dialog with its own choices.
TEST_F(S21RunsTest, BothKindsShareTheTable) {
  session.resonator().kind = ResonanceKind::kNotch;
  ModalDriver driver;
  driver.Type(kNotch).Answer(QMessageBox::No, "Load another input data?");
  RunToEnd();
  session.resonator().kind = ResonanceKind::kReflection;
  driver
      .Expect<TemplateDialog>(
          "setup dialog",
          [](TemplateDialog& d) { qobject_cast<QPushButton*>(d.Control(platform::kOk))->click(); })
      .Type(kOnePort)
      .Answer(QMessageBox::No, "Load another input data?");
  RunToEnd();
  EXPECT_TRUE(driver.done());
  ASSERT_EQ(frame.results_table().rows(), 2);
  const QStringList header = frame.results_table().Header();
  for (const char* shown : {"Qi", "Q0", "Port"}) {
    EXPECT_TRUE(header.contains(QString::fromLatin1(shown))) << shown;
  }
  EXPECT_EQ(LastRowCell("Qi"), QString());
  EXPECT_EQ(LastRowCell("data_set"), "2");
}

}  // namespace
}  // namespace velor::qt
