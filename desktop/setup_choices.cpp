/*
 * Carries setup choices from one run to the next: ChoicesOf reads them from a run's settings,
 * ChoicesForFiles fits them to the chosen files, and ApplyChoices plays them into the dialog as
 * user actions.
 */
#include "desktop/setup_choices.h"

#include <QFileInfo>

#include "desktop/template_dialog.h"
#include "driver/setup_dialog.h"
#include "platform/setup_dialog_template.h"

namespace velor::qt {

namespace setup = platform::setup;

SetupChoices ChoicesOf(const RunSettings& settings) {
  SetupChoices choices;
  choices.output = settings.OUTPUTTEXT.str();
  choices.input = settings.INPUTTEXT.str();
  choices.impedance = std::string(settings.RCTEXT.trimmed());
  choices.file_name = std::string(settings.OUTFILENAME.trimmed());
  choices.two_port = settings.TWOPORT;
  return choices;
}

std::optional<std::string> InputTypeForFile(const QString& path, const std::string& before) {
  const QString extension = QFileInfo(path).suffix().toLower();
  const auto text = [](std::size_t i) { return std::string(kInputTypeTexts[i]); };
  if (extension == QStringLiteral("s1p")) return text(3);
  if (extension == QStringLiteral("s2p")) return text(4);
  if (extension == QStringLiteral("prn")) return text(2);
  if (extension == QStringLiteral("txt")) {
    // The extension does not tell the two plain lists apart, so the earlier choice decides; an
    // unrecognised one falls to the first text.
    const std::optional<int> type = InputTypeOf(FixedText<19>(before));
    return type == 2 ? text(1) : text(0);
  }
  return std::nullopt;
}

SetupChoices ChoicesForFiles(SetupChoices last, const QStringList& files) {
  if (files.isEmpty()) return last;
  // Only the first file's extension counts, and an unknown one keeps the last input type. The
  // number of files sets the ports.
  if (const auto input = InputTypeForFile(files.first(), last.input)) last.input = *input;
  last.two_port = files.size() >= 2;
  return last;
}

void ApplyChoices(TemplateDialog& dialog, const SetupChoices& choices) {
  // An empty text leaves the control as the dialog set it up. The port choice has no empty state,
  // so one radio button is always clicked.
  if (!choices.output.empty()) dialog.ChooseAsUser(setup::kOutputList, choices.output);
  if (!choices.input.empty()) dialog.ChooseAsUser(setup::kInputList, choices.input);
  if (!choices.impedance.empty()) dialog.ChooseAsUser(setup::kImpedanceEdit, choices.impedance);
  if (!choices.file_name.empty()) dialog.ChooseAsUser(setup::kFileNameEdit, choices.file_name);
  dialog.ClickAsUser(choices.two_port ? setup::kTwoPortRadio : setup::kOnePortRadio);
}

}  // namespace velor::qt
