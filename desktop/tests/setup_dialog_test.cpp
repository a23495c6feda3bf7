// The setup dialog on screen: the template's controls where the template
// puts them, the program's defaults, callbacks from the user's changes only,
// and the second showing.

#include "driver/setup_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "desktop/dialog_units.h"
#include "desktop/frame_window.h"
#include "desktop/qt_platform.h"
#include "desktop/template_dialog.h"
#include "modal_driver.h"
#include "platform/setup_dialog_template.h"
#include "qt_test_support.h"

namespace velor::qt {
namespace {

using platform::ControlEvent;
using platform::ControlKind;
using platform::ControlProperty;
using testing::ChooseItem;
using testing::ModalDriver;
using testing::TypeInto;

// Each test gets its own frame and platform. The platform is built on the frame, so the frame is
// declared first and destroyed last.
class SetupDialogTest : public ::testing::Test {
 protected:
  // Dialogs loaded through the platform hang below the frame, which is how the real widget behind
  // a platform::Dialog is reached. Null when none has been loaded.
  TemplateDialog* Shown() { return frame.findChild<TemplateDialog*>(); }

  FrameWindow frame;
  QtPlatform platform{frame};
};

// Across, a unit is a quarter of the base width, and down, an eighth of the base height. Position
// and size are rounded separately: in the second case the width is 55 * 6 / 4 = 82.5, so 83,
// although the right edge alone, 410 * 6 / 4, would be 615 and not 533 + 83.
TEST(DialogUnitsTest, ScaleByTheFontsBaseUnits) {
  struct Case {
    QRect units;
    QSize base;
    QRect pixels;
  };
  const Case cases[] = {
      // a quarter character across, an eighth of a line down
      {QRect(4, 8, 40, 16), QSize(6, 13), QRect(6, 13, 60, 26)},
      // halves round away from zero: 355 * 6 / 4 = 532.5, 7 * 13 / 8 = 11.375
      {QRect(355, 7, 55, 14), QSize(6, 13), QRect(533, 11, 83, 23)},
      {QRect(0, 0, 1, 1), QSize(7, 15), QRect(0, 0, 2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units.x());
    EXPECT_EQ(DialogUnitsToPixels(c.units, c.base), c.pixels);
  }
}

// The base is checked against ranges and not exact numbers, because the face found for the dialog
// font differs between machines.
TEST(DialogUnitsTest, BaseUnitsComeFromTheDialogFont) {
  const QSize base = DialogBaseUnits(DialogFont());
  // An 8-point sans face: about 5 to 7 pixels per average character, 12 to
  // 15 pixels per line.
  EXPECT_GE(base.width(), 5);
  EXPECT_LE(base.width(), 7);
  EXPECT_GE(base.height(), 12);
  EXPECT_LE(base.height(), 15);
}

TEST_F(SetupDialogTest, ControlsStandWhereTheTemplatePutsThem) {
  std::unique_ptr<platform::Dialog> dialog = platform.LoadDialog(platform::kSetupDialogId);
  ASSERT_NE(dialog, nullptr);
  TemplateDialog* shown = Shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle().toStdString(), kProductNotice);
  // The expected rectangles are scaled by the font the dialog really uses, so the comparison holds
  // on whatever font the machine supplies.
  const QSize base = DialogBaseUnits(shown->font());
  // The lists hold the program's texts when the dialog is shown.
  dialog->SetControlNumber(1001, 1);
  dialog->SetControlText(1001, "f, Re(S11), Im(S11)", 1);
  // Called after the text is set, because the lists are widened to what they hold at that moment.
  shown->FitContents();

  int unaddressed = 0;
  for (const platform::ControlTemplate& control : platform::kSetupDialogTemplate) {
    SCOPED_TRACE(control.id);
    // Id 0 is shared by several controls and cannot be looked up. They are only counted here and
    // found by their places further down.
    if (control.id == 0) {
      ++unaddressed;
      continue;
    }
    QWidget* widget = shown->Control(control.id);
    ASSERT_NE(widget, nullptr);
    const QRect expected =
        DialogUnitsToPixels(QRect(control.x, control.y, control.width, control.height), base);
    if (control.kind == ControlKind::kDropDownList || control.kind == ControlKind::kRadio) {
      // Lists and radio buttons keep their places and grow to show their
      // whole texts; a closed list is as high as its font needs.
      EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
      EXPECT_GE(widget->width(), expected.width());
      if (control.kind == ControlKind::kRadio) {
        EXPECT_GE(widget->width(), widget->sizeHint().width());
      }
      if (control.kind == ControlKind::kRadio) {
        EXPECT_EQ(widget->height(), expected.height());
      }
      if (auto* list = qobject_cast<QComboBox*>(widget)) {
        EXPECT_FALSE(list->isEditable());
      }
    } else {
      EXPECT_EQ(widget->geometry(), expected);
    }
    // The length is passed along with the pointer, so the template's text needs no terminator.
    const QString text = QString::fromUtf8(control.text.data(), control.text.size());
    // The shown text is the template's, an access key marked or not.
    const auto shown = [](QString t) { return t.remove('&'); };
    // Inside this loop body the name shown means the lambda above and hides the dialog pointer.
    // The lambda takes its text by value, so removing the mark leaves the widget's own text alone.
    switch (control.kind) {
      case ControlKind::kDefaultButton:
      case ControlKind::kButton: {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(shown(button->text()), text);
        EXPECT_EQ(button->isDefault(), control.kind == ControlKind::kDefaultButton);
        break;
      }
      case ControlKind::kLabel:
        ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr);
        EXPECT_EQ(shown(qobject_cast<QLabel*>(widget)->text()), text);
        break;
      case ControlKind::kEdit:
        EXPECT_NE(qobject_cast<QLineEdit*>(widget), nullptr);
        break;
      case ControlKind::kRadio:
        ASSERT_NE(qobject_cast<QRadioButton*>(widget), nullptr);
        EXPECT_EQ(shown(qobject_cast<QRadioButton*>(widget)->text()), text);
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(unaddressed, 3);  // two labels and the banner

  // The labels without ids and the banner are there too, at their places.
  int placed = 0;
  for (QWidget* child : shown->findChildren<QWidget*>()) {
    // A missing property also converts to 0, so isValid tells the template's controls without an
    // id from the helper widgets that Qt puts inside others.
    if (child->property("controlId").toInt() != 0 || !child->property("controlId").isValid()) {
      continue;
    }
    for (const platform::ControlTemplate& control : platform::kSetupDialogTemplate) {
      // With no id to go by, a child is matched by its exact rectangle. Every matching pair
      // counts, so the total equals the number of such controls only while their rectangles
      // differ.
      if (control.id == 0 &&
          child->geometry() ==
              DialogUnitsToPixels(QRect(control.x, control.y, control.width, control.height),
                                  base)) {
        ++placed;
      }
    }
  }
  EXPECT_EQ(placed, 3);
}

// An id with no template gives a null pointer, not an empty dialog, so callers can test the
// result.
TEST_F(SetupDialogTest, OnlyTheSetupTemplateLoads) {
  EXPECT_EQ(platform.LoadDialog(102), nullptr);
  EXPECT_EQ(platform.LoadDialog(0), nullptr);
}

TEST_F(SetupDialogTest, UserChangesFireCallbacksAndProgramChangesDoNot) {
  std::unique_ptr<platform::Dialog> dialog = platform.LoadDialog(platform::kSetupDialogId);
  ASSERT_NE(dialog, nullptr);
  std::vector<std::pair<int, ControlEvent>> fired;
  const auto record = [&fired](platform::Dialog&, int control, ControlEvent event) {
    fired.emplace_back(control, event);
  };
  // The entry count is set first, then each text by its index, which starts at 1.
  dialog->SetControlNumber(1000, 3);
  dialog->SetControlText(1000, " short output", 1);
  dialog->SetControlText(1000, " long output", 2);
  dialog->SetControlText(1000, " no output file", 3);
  // The callbacks are in place before the program's own changes below. Otherwise the empty list
  // would prove nothing.
  dialog->SetControlCallback(1000, record, ControlEvent::kSelectionChanged);
  dialog->SetControlCallback(1004, record, ControlEvent::kTextChanged);
  dialog->SetControlCallback(1007, record, ControlEvent::kClicked);
  dialog->SetControlCallback(1008, record, ControlEvent::kClicked);

  // The program's own changes.
  dialog->SetControlText(1000, " no output file");
  dialog->SetControlText(1004, "50.0");
  dialog->SetControlFlag(1007, true, ControlProperty::kSelected);
  dialog->SetControlFlag(1008, false, ControlProperty::kSelected);
  EXPECT_TRUE(fired.empty());
  // The text comes back at exactly the length asked for: 15 characters are filled up to 19 with
  // four blanks, and below, \"50.0\" asked for at length 2 is cut to \"50\".
  EXPECT_EQ(dialog->GetControlText(1000, 19), " no output file    ");
  EXPECT_EQ(dialog->GetControlText(1004, 6), "50.0  ");
  EXPECT_EQ(dialog->GetControlText(1004, 2), "50");
  EXPECT_TRUE(dialog->GetControlFlag(1007));
  EXPECT_FALSE(dialog->GetControlFlag(1008));

  // The user's.
  TemplateDialog* shown = Shown();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(shown->Control(1000)), " long output"));
  ASSERT_TRUE(TypeInto(*qobject_cast<QLineEdit*>(shown->Control(1004)), "75"));
  qobject_cast<QRadioButton*>(shown->Control(1008))->click();
  EXPECT_EQ(dialog->GetControlText(1000, 19), " long output       ");
  EXPECT_EQ(dialog->GetControlText(1004, 4), "75  ");
  // Only the second radio button was clicked. The first goes off because the two exclude each
  // other.
  EXPECT_FALSE(dialog->GetControlFlag(1007));
  EXPECT_TRUE(dialog->GetControlFlag(1008));
  // Only a lower limit is set, as the total is not the point here. It also has to hold before
  // front and back are read, which an empty vector does not allow.
  ASSERT_GE(fired.size(), 3u);
  EXPECT_EQ(fired.front(), std::make_pair(1000, ControlEvent::kSelectionChanged));
  EXPECT_EQ(fired.back(), std::make_pair(1008, ControlEvent::kClicked));
  const auto typed =
      std::count(fired.begin(), fired.end(), std::make_pair(1004, ControlEvent::kTextChanged));
  EXPECT_EQ(typed, 3);  // the old text erased, then two characters typed
}

// One dialog object is shown three times, and the driver's steps are used up in the order they
// were queued. Closing the window by its frame counts as Cancel.
TEST_F(SetupDialogTest, RunReturnsTheClosingButtonEachShowing) {
  std::unique_ptr<platform::Dialog> dialog = platform.LoadDialog(platform::kSetupDialogId);
  ASSERT_NE(dialog, nullptr);
  ModalDriver driver;
  driver.Expect<TemplateDialog>("first showing", [](TemplateDialog& d) {
    qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
  });
  driver.Expect<TemplateDialog>("second showing", [](TemplateDialog& d) {
    qobject_cast<QPushButton*>(d.Control(platform::kCancel))->click();
  });
  driver.Expect<TemplateDialog>("third showing", [](TemplateDialog& d) { d.close(); });
  EXPECT_EQ(dialog->Run(), platform::kOk);
  EXPECT_EQ(dialog->Run(), platform::kCancel);
  EXPECT_EQ(dialog->Run(), platform::kCancel);  // closed by its frame
}

TEST_F(SetupDialogTest, ShowsTheProgramsDefaults) {
  RunSettings settings;
  ModalDriver driver;
  // The handler has to end by closing the dialog, since DODIALOG returns only after that.
  driver.Expect<TemplateDialog>("setup dialog", [](TemplateDialog& d) {
    auto* output = qobject_cast<QComboBox*>(d.Control(1000));
    auto* input = qobject_cast<QComboBox*>(d.Control(1001));
    auto* impedance = qobject_cast<QLineEdit*>(d.Control(1004));
    auto* file = qobject_cast<QLineEdit*>(d.Control(1005));
    ASSERT_TRUE(output && input && impedance && file);
    EXPECT_EQ(output->count(), 3);
    EXPECT_EQ(output->currentText().toStdString(), " no output file");
    EXPECT_EQ(input->count(), 5);
    EXPECT_EQ(input->itemText(3).toStdString(), " Touchstone S 1port");
    EXPECT_EQ(input->currentText().toStdString(), "f, Re(S11), Im(S11)");
    EXPECT_EQ(impedance->text().toStdString(), "50.0");
    // The impedance is closed for this S11 input and the file name for a run without an output
    // file. The next test opens both by choosing Zin and a short output.
    EXPECT_FALSE(impedance->isEnabled());
    EXPECT_EQ(file->text().toStdString(), "OUT.DAT");
    EXPECT_FALSE(file->isEnabled());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.Control(1007))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(d.Control(1008))->isChecked());
    qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
  });
  DODIALOG(settings, platform);
  EXPECT_TRUE(driver.done());
  EXPECT_FALSE(settings.SETUPCANCELLED);
  EXPECT_EQ(settings.INPUTTYPE, 1);
  // The list's text is kept with its leading blank.
  EXPECT_EQ(settings.OUTPUTTEXT, " no output file");
  EXPECT_EQ(settings.RCTEXT, "50.0");
  EXPECT_EQ(settings.OUTFILENAME, "OUT.DAT");
  EXPECT_TRUE(settings.ONEPORT);
  EXPECT_FALSE(settings.TWOPORT);
}

// Choosing an output file in the first showing leads to a second one, where the fields it needs
// are open and still hold their defaults. Both cases type the same values and differ only in the
// button that ends the second showing.
TEST_F(SetupDialogTest, AReportAsksForItsFileInASecondShowing) {
  struct Case {
    const char* name;
    int second_button;
    bool cancelled;
  };
  const Case cases[] = {{"OK", platform::kOk, false}, {"Cancel", platform::kCancel, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings and driver are new for each case, so nothing typed in the OK case reaches the
    // Cancel case.
    RunSettings settings;
    ModalDriver driver;
    driver.Expect<TemplateDialog>("first showing", [](TemplateDialog& d) {
      ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1000)), " short output"));
      ASSERT_TRUE(ChooseItem(*qobject_cast<QComboBox*>(d.Control(1001)), "f, Re(Zin), Im(Zin)"));
      qobject_cast<QRadioButton*>(d.Control(1008))->click();
      qobject_cast<QPushButton*>(d.Control(platform::kOk))->click();
    });
    driver.Expect<TemplateDialog>("second showing", [&c](TemplateDialog& d) {
      auto* impedance = qobject_cast<QLineEdit*>(d.Control(1004));
      auto* file = qobject_cast<QLineEdit*>(d.Control(1005));
      EXPECT_TRUE(impedance->isEnabled());
      EXPECT_EQ(impedance->text().toStdString(), "50.0");
      EXPECT_TRUE(file->isEnabled());
      EXPECT_EQ(file->text().toStdString(), "OUT.DAT");
      // The blanks around the number are typed on purpose: they come back untrimmed in RCTEXT.
      ASSERT_TRUE(TypeInto(*impedance, " 75 "));
      ASSERT_TRUE(TypeInto(*file, "resonator.dat"));
      qobject_cast<QPushButton*>(d.Control(c.second_button))->click();
    });
    DODIALOG(settings, platform);
    EXPECT_TRUE(driver.done());
    // Cancel sets only the flag apart. The values typed before it are still stored, as the checks
    // below expect the same in both cases.
    EXPECT_EQ(settings.SETUPCANCELLED, c.cancelled);
    EXPECT_EQ(settings.INPUTTYPE, 2);
    EXPECT_EQ(settings.OUTPUTTEXT, " short output");
    EXPECT_EQ(settings.RCTEXT, " 75 ");
    EXPECT_EQ(settings.OUTFILENAME, "resonator.dat");
    EXPECT_FALSE(settings.ONEPORT);
    EXPECT_TRUE(settings.TWOPORT);
  }
}

}  // namespace
}  // namespace velor::qt

namespace velor::qt {
namespace {

TEST(SetupDialogKeyboardTest, TabGoesByRowsAndEveryControlHasItsOwnAccessKey) {
  const DialogTemplate* setup = FindDialogTemplate(platform::kSetupDialogId);
  ASSERT_NE(setup, nullptr);
  // Built from the template with no parent, so neither a frame nor a platform is needed.
  TemplateDialog dialog(*setup, nullptr);
  // The focus chain from the input list, controls with ids only.
  std::vector<int> order;
  QWidget* widget = dialog.Control(platform::setup::kInputList);
  // The focus chain is a ring and would never end by itself. The walk stops at eight different
  // ids, or after 40 steps if some cannot be reached.
  for (int steps = 0; steps < 40 && order.size() < 8; ++steps) {
    // A widget without the property reads as 0 and is passed over, just like a control without an
    // id.
    const int id = widget->property("controlId").toInt();
    const bool focusable = (widget->focusPolicy() & Qt::TabFocus) != 0;
    if (id != 0 && focusable && std::find(order.begin(), order.end(), id) == order.end()) {
      order.push_back(id);
    }
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(order, (std::vector<int>{1001, 1000, 1007, 1008, 1004, 1005, 1, 2}));

  // Labels name their controls; the access keys are all different.
  std::vector<QChar> keys;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    const qsizetype amp = label->text().indexOf('&');
    if (amp < 0) continue;
    EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    // Keys are compared in lower case, because Alt with a letter ignores case.
    keys.push_back(label->text()[amp + 1].toLower());
  }
  for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
    const qsizetype amp = radio->text().indexOf('&');
    // A label may go without a mark and is skipped above, but a radio button must have one.
    ASSERT_GE(amp, 0) << radio->text().toStdString();
    keys.push_back(radio->text()[amp + 1].toLower());
  }
  EXPECT_EQ(keys.size(), 6u);
  std::sort(keys.begin(), keys.end());
  // Sorting puts equal keys side by side, so finding no equal neighbours means that all are
  // different.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  // The program still reads the texts without the marks.
  EXPECT_EQ(dialog.GetText(1007, 16), "1-port resonator");
  // Both texts are exactly 16 characters long, so a mark left in would push out the last letter
  // and fail the comparison.
  EXPECT_EQ(dialog.GetText(1006, 16), "Output file name");
}

TEST(SetupDialogKeyboardTest, TheFileNameHoldsWhatIsKeptAndShowsTheLimit) {
  const DialogTemplate* setup = FindDialogTemplate(platform::kSetupDialogId);
  TemplateDialog dialog(*setup, nullptr);
  auto* edit = qobject_cast<QLineEdit*>(dialog.Control(platform::setup::kFileNameEdit));
  ASSERT_NE(edit, nullptr);
  auto* count = dialog.findChild<QLabel*>(QStringLiteral("fileNameCount"));
  ASSERT_NE(count, nullptr);
  // The counter shows the characters in the field against the limit. The field is empty here
  // because DODIALOG has not put its default name in.
  EXPECT_EQ(count->text(), "0/32");
  const std::string long_name = "measurements/cavity-sweep-2026-12-16.dat";  // 40 characters
  ASSERT_TRUE(testing::TypeInto(*edit, long_name));
  // Typing past the limit changes nothing: the first 32 of the 40 characters stay, and the last 8
  // are dropped.
  EXPECT_EQ(edit->text().toStdString(), long_name.substr(0, 32));
  EXPECT_EQ(count->text(), "32/32");
  // Reading 32 characters returns the whole kept name with no blanks added, so what the user sees
  // is what the program gets.
  EXPECT_EQ(dialog.GetText(platform::setup::kFileNameEdit, 32), long_name.substr(0, 32));
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(platform::setup::kImpedanceEdit))->maxLength(),
            32);
}

}  // namespace
}  // namespace velor::qt
