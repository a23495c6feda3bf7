/*
 * Runs the setup dialog and copies its controls into RunSettings. The UPDATE functions serve both
 * as control callbacks and as direct calls that read the whole state after the first showing.
 * DODIALOG fills the lists, sets defaults, shows the dialog, and shows it a second time when the
 * choices call for an edit that was disabled at first. The settings must outlive the dialog, since
 * the callbacks hold them by reference.
 */
#include "driver/setup_dialog.h"

#include "platform/setup_dialog_template.h"
#include "text/free_form.h"

namespace velor {

namespace setup = platform::setup;
using platform::ControlEvent;
using platform::ControlProperty;

// Codes are positions in kInputTypeTexts counted from 1, so reordering that table changes what
// INPUTTYPE means to DeriveInputType and to the analysis.
std::optional<int> InputTypeOf(const FixedText<19>& text) {
  for (std::size_t i = 0; i < kInputTypeTexts.size(); ++i) {
    if (text == kInputTypeTexts[i]) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

void UPDATECOMBO(RunSettings& settings, platform::Dialog& dialog, int /*control*/,
                 ControlEvent /*event*/) {
  settings.INPUTTEXT = "";
  settings.OUTPUTTEXT = "";
  settings.OUTPUTTEXT = dialog.GetControlText(setup::kOutputList, 19);
  settings.INPUTTEXT = dialog.GetControlText(setup::kInputList, 19);
}

// Reads both buttons whichever one was clicked, so the two flags are refreshed together.
void UPDATERADIO(RunSettings& settings, platform::Dialog& dialog, int /*control*/,
                 ControlEvent /*event*/) {
  settings.ONEPORT = dialog.GetControlFlag(setup::kOnePortRadio);
  settings.TWOPORT = dialog.GetControlFlag(setup::kTwoPortRadio);
}

void UPDATEEDIT(RunSettings& settings, platform::Dialog& dialog, int /*control*/,
                ControlEvent /*event*/) {
  settings.RCTEXT = dialog.GetControlText(setup::kImpedanceEdit, 32);
  settings.OUTFILENAME = dialog.GetControlText(setup::kFileNameEdit, 32);
}

namespace {

// Derives INPUTTYPE from INPUTTEXT; an impedance type needs the impedance
// edit, and only the plain reflection type keeps it disabled. Returns whether
// the edit was enabled for an impedance type, which the first showing could
// not offer.
bool DeriveInputType(RunSettings& settings, platform::Dialog& dialog) {
  const std::optional<int> type = InputTypeOf(settings.INPUTTEXT);
  // An unknown text leaves both INPUTTYPE and the edit's state as they were.
  if (!type) return false;
  settings.INPUTTYPE = *type;
  dialog.SetControlFlag(setup::kImpedanceEdit, *type != 1, ControlProperty::kEnabled);
  // Narrower than the enabling above: types 2 and 3 alone ask for a second showing, the same two
  // for which the reflection run reads the impedance text.
  return *type == 2 || *type == 3;
}

}  // namespace

void DODIALOG(RunSettings& settings, platform::Platform& platform) {
  std::unique_ptr<platform::Dialog> dialog = platform.LoadDialog(platform::kSetupDialogId);
  if (!dialog) {
    platform::TextWindowSink window(platform);
    text::WriteFreeForm(window,
                        {std::string_view("error: resource (probably .fd file) not found ")});
    // A missing dialog does not count as cancelled: the caller goes on with the settings as they
    // stood on entry.
    settings.SETUPCANCELLED = false;
    return;
  }
  platform::Dialog& d = *dialog;

  d.SetControlNumber(setup::kOutputList, static_cast<int>(kOutputTypeTexts.size()));
  for (std::size_t i = 0; i < kOutputTypeTexts.size(); ++i) {
    // List entries are numbered from 1, hence the shift from the array index.
    d.SetControlText(setup::kOutputList, kOutputTypeTexts[i], static_cast<int>(i) + 1);
  }
  d.SetControlNumber(setup::kInputList, static_cast<int>(kInputTypeTexts.size()));
  for (std::size_t i = 0; i < kInputTypeTexts.size(); ++i) {
    d.SetControlText(setup::kInputList, kInputTypeTexts[i], static_cast<int>(i) + 1);
  }
  // This text must equal the one compared after the first showing, leading blank included, or the
  // file name edit would be enabled for a run without output.
  d.SetControlText(setup::kOutputList, " no output file");
  d.SetControlText(setup::kInputList, "f, Re(S11), Im(S11)");
  // Both edits start disabled because the default choices, no output file and the plain reflection
  // type, use neither.
  d.SetControlFlag(setup::kImpedanceEdit, false, ControlProperty::kEnabled);
  d.SetControlFlag(setup::kFileNameEdit, false, ControlProperty::kEnabled);

  auto combo = [&settings](platform::Dialog& dlg, int control, ControlEvent event) {
    UPDATECOMBO(settings, dlg, control, event);
  };
  auto radio = [&settings](platform::Dialog& dlg, int control, ControlEvent event) {
    UPDATERADIO(settings, dlg, control, event);
  };
  auto edit = [&settings](platform::Dialog& dlg, int control, ControlEvent event) {
    UPDATEEDIT(settings, dlg, control, event);
  };
  d.SetControlCallback(setup::kOutputList, combo, ControlEvent::kSelectionChanged);
  d.SetControlCallback(setup::kInputList, combo, ControlEvent::kSelectionChanged);
  d.SetControlText(setup::kImpedanceEdit, "50.0");
  d.SetControlText(setup::kFileNameEdit, "OUT.DAT");
  d.SetControlCallback(setup::kImpedanceEdit, edit, ControlEvent::kTextChanged);
  d.SetControlCallback(setup::kFileNameEdit, edit, ControlEvent::kTextChanged);
  d.SetControlFlag(setup::kOnePortRadio, true, ControlProperty::kSelected);
  d.SetControlFlag(setup::kTwoPortRadio, false, ControlProperty::kSelected);
  d.SetControlCallback(setup::kOnePortRadio, radio, ControlEvent::kClicked);
  d.SetControlCallback(setup::kTwoPortRadio, radio, ControlEvent::kClicked);

  // The edits' defaults count even when the user never touches them.
  UPDATEEDIT(settings, d, setup::kImpedanceEdit, ControlEvent::kTextChanged);

  int button = d.Run();
  // Whatever closed the dialog, the fields hold what it shows.
  UPDATECOMBO(settings, d, setup::kInputList, ControlEvent::kSelectionChanged);
  UPDATERADIO(settings, d, setup::kOnePortRadio, ControlEvent::kClicked);
  UPDATEEDIT(settings, d, setup::kImpedanceEdit, ControlEvent::kTextChanged);

  // Evaluated before the output choice, which can only raise the flag: a short or long output
  // leads to a second showing even when the input type is 1.
  bool second_showing = DeriveInputType(settings, d);
  if (settings.OUTPUTTEXT == " no output file") {
    d.SetControlFlag(setup::kFileNameEdit, false, ControlProperty::kEnabled);
  } else {
    d.SetControlFlag(setup::kFileNameEdit, true, ControlProperty::kEnabled);
    second_showing = true;
  }

  if (second_showing) {
    // The new button replaces the first one, so the last showing decides whether the setup was
    // cancelled. No UPDATE function is called directly after it; changes made in this showing
    // reach the settings through the callbacks.
    button = d.Run();
    // The list may have changed in this showing: the code follows the text
    // that the echo shows, so the analysis reads the data the user named.
    if (const std::optional<int> type = InputTypeOf(settings.INPUTTEXT)) {
      settings.INPUTTYPE = *type;
    }
  }

  dialog.reset();
  settings.SETUPCANCELLED = button == platform::kCancel;
}

}  // namespace velor
