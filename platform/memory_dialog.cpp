/*
 * Simulates a dialog on a map of controls keyed by id. The program fills the controls with the
 * Set... calls, then Run passes the dialog to the user routine. That routine's ChooseItem, Type
 * and Click change the state first and run the matching callback afterwards, so a callback reads
 * the new state. A list needs its item count first, then its item texts, and only then can one of
 * them become its current text.
 */
#include "platform/memory_dialog.h"

#include <algorithm>

namespace velor::platform {

MemoryDialog::MemoryDialog(std::span<const ControlTemplate> controls, User user)
    : user_(std::move(user)) {
  for (const ControlTemplate& t : controls) {
    // Controls with id 0 get no entry, so no later call can reach them.
    if (t.id == 0) continue;
    Control& c = controls_[t.id];
    c.kind = t.kind;
    c.group = t.group;
    // Lists and edits do not take over the template's text.
    if (t.kind != ControlKind::kDropDownList && t.kind != ControlKind::kEdit) c.text = t.text;
  }
}

MemoryDialog::~MemoryDialog() {
  if (on_release_) on_release_();
}

MemoryDialog::Control* MemoryDialog::Find(int control) {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

const MemoryDialog::Control* MemoryDialog::Find(int control) const {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

// The count rises before the routine runs, so showings() already includes the current showing.
// Without a routine the dialog closes at once with kOk.
int MemoryDialog::Run() {
  ++showings_;
  return user_ ? user_(*this, showings_) : kOk;
}

void MemoryDialog::SetControlNumber(int control, int value) {
  Control* c = Find(control);
  if (c == nullptr || c->kind != ControlKind::kDropDownList || value < 0) return;
  // Growing adds empty items and shrinking drops the last ones; the current text stays even if its
  // item is gone.
  c->items.resize(static_cast<std::size_t>(value));
}

void MemoryDialog::SetControlText(int control, std::string_view text, int item) {
  Control* c = Find(control);
  if (c == nullptr) return;
  // Items count from 1: after a size of 3, item 3 writes items[2] and item 4 is ignored. With 0 or
  // less the control's own text is set.
  if (item >= 1) {
    if (static_cast<std::size_t>(item) <= c->items.size()) {
      c->items[static_cast<std::size_t>(item) - 1] = std::string(text);
    }
    return;
  }
  if (c->kind == ControlKind::kDropDownList) {
    // A list without typing shows only its own items.
    if (std::find(c->items.begin(), c->items.end(), text) == c->items.end()) return;
  }
  c->text = std::string(text);
}

void MemoryDialog::Select(int control, Control& c) {
  c.selected = true;
  // Group 0 means ungrouped, so such controls never deselect each other.
  if (c.group == 0) return;
  for (auto& [id, other] : controls_) {
    if (id != control && other.group == c.group) other.selected = false;
  }
}

void MemoryDialog::SetControlFlag(int control, bool value, ControlProperty property) {
  Control* c = Find(control);
  if (c == nullptr) return;
  if (property == ControlProperty::kEnabled) {
    c->enabled = value;
  } else if (value) {
    Select(control, *c);
  } else {
    // Clearing selects no other control, so a group can end up with none selected.
    c->selected = false;
  }
}

void MemoryDialog::SetControlCallback(int control, Callback routine, ControlEvent event) {
  if (Control* c = Find(control)) c->callbacks[event] = std::move(routine);
}

bool MemoryDialog::GetControlFlag(int control) { return IsSelected(control); }

std::string MemoryDialog::GetControlText(int control, int width) {
  std::string text = TextOf(control);
  // Pads or cuts to exactly the width: "abc" gives "abc" and two blanks for 5, "ab" for 2. A
  // negative width counts as 0.
  text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return text;
}

void MemoryDialog::Fire(int control, ControlEvent event) {
  Control* c = Find(control);
  if (c == nullptr) return;
  auto it = c->callbacks.find(event);
  // An empty routine counts as no callback.
  if (it == c->callbacks.end() || !it->second) return;
  // A copy: the routine may replace the callbacks while it runs.
  Callback routine = it->second;
  routine(*this, control, event);
}

bool MemoryDialog::ChooseItem(int control, std::string_view item_text) {
  Control* c = Find(control);
  if (c == nullptr || c->kind != ControlKind::kDropDownList || !c->enabled) return false;
  if (std::find(c->items.begin(), c->items.end(), item_text) == c->items.end()) return false;
  c->text = std::string(item_text);
  // Fires even when the chosen item was already the current text.
  Fire(control, ControlEvent::kSelectionChanged);
  return true;
}

bool MemoryDialog::Type(int control, std::string_view text) {
  Control* c = Find(control);
  if (c == nullptr || c->kind != ControlKind::kEdit || !c->enabled) return false;
  c->text = std::string(text);
  Fire(control, ControlEvent::kTextChanged);
  return true;
}

bool MemoryDialog::Click(int control) {
  Control* c = Find(control);
  if (c == nullptr || c->kind != ControlKind::kRadio || !c->enabled) return false;
  Select(control, *c);
  Fire(control, ControlEvent::kClicked);
  return true;
}

bool MemoryDialog::IsEnabled(int control) const {
  const Control* c = Find(control);
  return c != nullptr && c->enabled;
}

bool MemoryDialog::IsSelected(int control) const {
  const Control* c = Find(control);
  return c != nullptr && c->selected;
}

std::string MemoryDialog::TextOf(int control) const {
  const Control* c = Find(control);
  return c == nullptr ? std::string() : c->text;
}

std::vector<std::string> MemoryDialog::ItemsOf(int control) const {
  const Control* c = Find(control);
  return c == nullptr ? std::vector<std::string>() : c->items;
}

}  // namespace velor::platform
