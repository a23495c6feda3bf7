#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "input/run_settings.h"
#include "platform/platform.h"

namespace velor {

// The texts of the two lists of the setup dialog, in their order. An input
// type's code is its place in the list, from 1.
inline constexpr std::array<std::string_view, 5> kInputTypeTexts = {
    "f, Re(S11), Im(S11)", "f, Re(Zin), Im(Zin)", "HP: ASCII Lotus 123", " Touchstone S 1port",
    " Touchstone S 2port"};
inline constexpr std::array<std::string_view, 3> kOutputTypeTexts = {
    " short output", " long output", " no output file"};

// The input type code (1 to 5) of a list text, compared over all 19
// characters; nothing when the text is none of the list's.
std::optional<int> InputTypeOf(const FixedText<19>& text);

// Runs the setup dialog: fills INPUTTEXT, INPUTTYPE, OUTPUTTEXT, RCTEXT,
// OUTFILENAME, ONEPORT, TWOPORT and SETUPCANCELLED. The dialog is shown a
// second time when a choice enables an edit that the first showing kept
// disabled; the button that closes the last showing decides Cancel. When the
// dialog cannot be loaded, says so in the text window and leaves the settings
// as they were.
void DODIALOG(RunSettings& settings, platform::Platform& platform);

// The dialog's callbacks: each copies controls into the settings, whichever
// control fired.
// The two lists into OUTPUTTEXT and INPUTTEXT.
void UPDATECOMBO(RunSettings& settings, platform::Dialog& dialog, int control,
                 platform::ControlEvent event);
// The two radio buttons into ONEPORT and TWOPORT.
void UPDATERADIO(RunSettings& settings, platform::Dialog& dialog, int control,
                 platform::ControlEvent event);
// The two edits into RCTEXT and OUTFILENAME.
void UPDATEEDIT(RunSettings& settings, platform::Dialog& dialog, int control,
                platform::ControlEvent event);

}  // namespace velor
