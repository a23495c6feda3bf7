#pragma once

#include <array>
#include <string_view>

namespace velor::platform {

// Dialog template 101, the setup dialog: every control with its id, kind,
// text and place in dialog units. Front ends build the dialog from this
// table; the program refers to the controls by these ids.
inline constexpr int kSetupDialogId = 101;

enum class ControlKind { kDefaultButton, kButton, kDropDownList, kLabel, kEdit, kRadio, kPicture };

struct ControlTemplate {
  int id;  // 0: a control the program never addresses
  ControlKind kind;
  std::string_view text;
  int x;
  int y;
  int width;
  int height;
  int group = 0;  // radio buttons of one group share a nonzero number
};

namespace setup {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kOutputList = 1000;
inline constexpr int kInputList = 1001;
inline constexpr int kOutputLabel = 1003;
inline constexpr int kImpedanceEdit = 1004;
inline constexpr int kFileNameEdit = 1005;
inline constexpr int kFileNameLabel = 1006;
inline constexpr int kOnePortRadio = 1007;
inline constexpr int kTwoPortRadio = 1008;
}  // namespace setup

inline constexpr std::string_view kSetupDialogFont = "MS Sans Serif";
inline constexpr int kSetupDialogFontPoints = 8;

inline constexpr std::array<ControlTemplate, 13> kSetupDialogTemplate{{
    {setup::kOk, ControlKind::kDefaultButton, "OK", 355, 7, 55, 14},
    {setup::kCancel, ControlKind::kButton, "Cancel", 355, 24, 55, 14},
    {setup::kOutputList, ControlKind::kDropDownList, "", 104, 155, 75, 72},
    {setup::kInputList, ControlKind::kDropDownList, "", 7, 155, 78, 61},
    {setup::kOutputLabel, ControlKind::kLabel, "Output ", 107, 143, 22, 8},
    {0, ControlKind::kLabel, "Input ", 14, 142, 17, 8},
    {setup::kImpedanceEdit, ControlKind::kEdit, "", 7, 213, 51, 14},
    {0, ControlKind::kLabel, "Characteristic impedance", 7, 186, 44, 20},
    {setup::kFileNameEdit, ControlKind::kEdit, "", 91, 213, 52, 14},
    {setup::kFileNameLabel, ControlKind::kLabel, "Output file name", 89, 196, 54, 8},
    {setup::kOnePortRadio, ControlKind::kRadio, "1-port resonator", 287, 154, 63, 10, 1},
    {setup::kTwoPortRadio, ControlKind::kRadio, "2-port resonator", 289, 186, 63, 10, 1},
    {0, ControlKind::kPicture, "", 20, 7, 245, 120},
}};

}  // namespace velor::platform
