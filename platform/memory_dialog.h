#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/setup_dialog_template.h"

namespace velor::platform {

// A dialog held in memory, for front ends without a screen and for tests:
// its controls keep their texts, list items, selected and enabled states and
// callbacks. A showing hands the dialog to a user routine that acts on the
// controls as a person would (choosing list items, typing, clicking) and
// returns the button that closes it. Only what the user does fires callbacks;
// the program's own Set... calls never do.
class MemoryDialog final : public Dialog {
 public:
  // Acts during showing number `showing` (from 1); returns the closing button.
  using User = std::function<int(MemoryDialog& dialog, int showing)>;

  MemoryDialog(std::span<const ControlTemplate> controls, User user);
  ~MemoryDialog() override;
  MemoryDialog(const MemoryDialog&) = delete;
  MemoryDialog& operator=(const MemoryDialog&) = delete;

  // Called once when the dialog is released.
  void OnRelease(std::function<void()> routine) { on_release_ = std::move(routine); }

  int Run() override;
  void SetControlNumber(int control, int value) override;
  void SetControlText(int control, std::string_view text, int item = 0) override;
  void SetControlFlag(int control, bool value, ControlProperty property) override;
  void SetControlCallback(int control, Callback routine, ControlEvent event) override;
  bool GetControlFlag(int control) override;
  std::string GetControlText(int control, int width) override;

  // A user's actions. Each works only on an existing, enabled control and
  // fires the control's callback for the event, as the real action would;
  // false when the action was not possible (disabled control, no such item).
  bool ChooseItem(int control, std::string_view item_text);  // lists
  bool Type(int control, std::string_view text);             // edits: replaces the text
  bool Click(int control);                                   // radio buttons

  // What the user sees.
  bool IsEnabled(int control) const;
  bool IsSelected(int control) const;
  std::string TextOf(int control) const;
  std::vector<std::string> ItemsOf(int control) const;
  int showings() const { return showings_; }

 private:
  struct Control {
    ControlKind kind = ControlKind::kLabel;
    int group = 0;
    std::string text;
    std::vector<std::string> items;
    bool selected = false;
    bool enabled = true;
    std::map<ControlEvent, Callback> callbacks;
  };
  Control* Find(int control);
  const Control* Find(int control) const;
  void Fire(int control, ControlEvent event);
  void Select(int control, Control& c);

  std::map<int, Control> controls_;
  User user_;
  std::function<void()> on_release_;
  int showings_ = 0;
};

}  // namespace velor::platform
