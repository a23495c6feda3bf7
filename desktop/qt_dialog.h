#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/gui_thread.h"
#include "desktop/template_dialog.h"
#include "platform/platform.h"

namespace velor::qt {

// The program's handle on a TemplateDialog. Every operation runs on the GUI
// thread; callbacks run there too, while the program waits in Run().
class QtDialog final : public platform::Dialog {
 public:
  // `closing` tells whether the frame window has been closed: the dialog
  // is then not shown and Run() answers Cancel.
  QtDialog(GuiThread& gui, TemplateDialog* dialog, std::function<bool()> closing);
  // `before_first_showing` acts on the dialog once the program has set it
  // up, just before it is first shown.
  void BeforeFirstShowing(std::function<void(TemplateDialog&)> act) {
    before_first_showing_ = std::move(act);
  }
  ~QtDialog() override;

  int Run() override;
  void SetControlNumber(int control, int value) override;
  void SetControlText(int control, std::string_view text, int item) override;
  void SetControlFlag(int control, bool value, platform::ControlProperty property) override;
  void SetControlCallback(int control, Callback routine, platform::ControlEvent event) override;
  bool GetControlFlag(int control) override;
  std::string GetControlText(int control, int width) override;

 private:
  GuiThread& gui_;
  QPointer<TemplateDialog> dialog_;
  std::function<bool()> closing_;
  std::function<void(TemplateDialog&)> before_first_showing_;
};

}  // namespace velor::qt
