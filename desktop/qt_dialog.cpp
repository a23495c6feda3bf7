/*
 * Forwards each dialog operation to the GUI thread through gui_.Call(). The dialog is held by a
 * QPointer, tested inside the call, so one that Qt has already destroyed turns setters into no-ops
 * and getters into neutral answers.
 */
#include "desktop/qt_dialog.h"

#include <algorithm>
#include <utility>

namespace velor::qt {

QtDialog::QtDialog(GuiThread& gui, TemplateDialog* dialog, std::function<bool()> closing)
    : gui_(gui), dialog_(dialog), closing_(std::move(closing)) {}

QtDialog::~QtDialog() {
  // The pointer is read on the GUI thread; if the dialog is already gone, this deletes null, which
  // does nothing.
  gui_.Call([this] { delete dialog_.data(); });
}

int QtDialog::Run() {
  return gui_.Call([this] {
    if (!dialog_ || closing_()) return int{platform::kCancel};
    // Emptied before it is called, so a second Run() does not repeat it.
    if (before_first_showing_) std::exchange(before_first_showing_, nullptr)(*dialog_);
    return dialog_->RunModal();
  });
}

void QtDialog::SetControlNumber(int control, int value) {
  gui_.Call([&] {
    if (dialog_) dialog_->SetListCount(control, value);
  });
}

void QtDialog::SetControlText(int control, std::string_view text, int item) {
  gui_.Call([&] {
    if (dialog_) dialog_->SetText(control, text, item);
  });
}

void QtDialog::SetControlFlag(int control, bool value, platform::ControlProperty property) {
  gui_.Call([&] {
    if (dialog_) dialog_->SetFlag(control, value, property);
  });
}

void QtDialog::SetControlCallback(int control, Callback routine, platform::ControlEvent event) {
  gui_.Call([&] {
    if (!dialog_) return;
    // The stored routine captures this handle, whose destructor deletes the dialog.
    dialog_->SetCallback(control, event,
                         [this, routine = std::move(routine)](int id, platform::ControlEvent e) {
                           routine(*this, id, e);
                         });
  });
}

bool QtDialog::GetControlFlag(int control) {
  return gui_.Call([&] { return dialog_ && dialog_->GetFlag(control); });
}

std::string QtDialog::GetControlText(int control, int width) {
  return gui_.Call([&] {
    // A negative width counts as 0; cast to size_t it would become enormous.
    return dialog_ ? dialog_->GetText(control, width)
                   : std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
  });
}

}  // namespace velor::qt
