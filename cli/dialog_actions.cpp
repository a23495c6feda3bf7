/*
 * Replays the queued actions on each showing of a dialog and carries those it refuses over to the
 * next.
 */
#include "cli/dialog_actions.h"

namespace velor::platform::headless {

namespace {

bool Apply(MemoryDialog& dialog, const DialogAction& action) {
  switch (action.kind) {
    case DialogAction::Kind::kChooseItem:
      return dialog.ChooseItem(action.control, action.text);
    case DialogAction::Kind::kType:
      return dialog.Type(action.control, action.text);
    case DialogAction::Kind::kClick:
      return dialog.Click(action.control);
  }
  return false;
}

}  // namespace

int ActionUser::operator()(MemoryDialog& dialog, int /*showing*/) {
  std::vector<DialogAction> still_pending;
  for (DialogAction& action : pending_) {
    // Refused actions keep their relative order for the next showing.
    if (!Apply(dialog, action)) still_pending.push_back(std::move(action));
  }
  pending_ = std::move(still_pending);
  // OK is pressed even while actions remain pending.
  return kOk;
}

}  // namespace velor::platform::headless
