#pragma once

#include <QStringList>
#include <optional>
#include <string>

#include "input/run_settings.h"

namespace velor::qt {

class TemplateDialog;

// What the user chose in a run's setup dialog, offered again in the next
// run's: the output and input types, the impedance, the report file name
// and one or two ports.
struct SetupChoices {
  std::string output;
  std::string input;
  std::string impedance;
  std::string file_name;
  bool two_port = false;
};

// The choices a finished run's settings hold.
SetupChoices ChoicesOf(const RunSettings& settings);

// The input type of a measurement file by its extension, as the open
// dialog's filter reads it: Touchstone for .s1p and .s2p, the analyser's
// ASCII export for .prn, a plain list (of S11, unless the choice before was
// a plain list of impedances) for .txt; nothing for another extension.
std::optional<std::string> InputTypeForFile(const QString& path, const std::string& before);

// The choices for a run that begins with `files`: the last run's, with the
// input type and the number of ports the files tell.
SetupChoices ChoicesForFiles(SetupChoices last, const QStringList& files);

// Puts the choices in the setup dialog as the user would make them, so the
// program's own handlers take them in.
void ApplyChoices(TemplateDialog& dialog, const SetupChoices& choices);

}  // namespace velor::qt
