#pragma once

#include <string>
#include <vector>

#include "platform/memory_dialog.h"

namespace velor::platform::headless {

// One thing a user does in a dialog, on behalf of a command-line option.
struct DialogAction {
  enum class Kind { kChooseItem, kType, kClick };
  Kind kind = Kind::kClick;
  int control = 0;
  std::string text;    // the item chosen or the text typed
  std::string option;  // the option as given, for the notice of an option without effect
};

// A user who carries out the actions each in the first showing in which its
// control is enabled, then presses OK. What no showing allowed stays pending.
class ActionUser {
 public:
  explicit ActionUser(std::vector<DialogAction> actions) : pending_(std::move(actions)) {}

  int operator()(MemoryDialog& dialog, int showing);
  const std::vector<DialogAction>& pending() const { return pending_; }

 private:
  std::vector<DialogAction> pending_;
};

}  // namespace velor::platform::headless
