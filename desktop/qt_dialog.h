#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "desktop/gui_thread.h"
#include "desktop/template_dialog.h"

namespace velor::qt {

// The program's handle on a TemplateDialog. Every operation runs on the GUI
// thread; callbacks run there too, while the program waits in Run().
class QtDialog final : public platform::Dialog {
 public:
  // `closing` tells whether the frame window has been closed: the dialog
  // is then not shown and Run() answers Cancel.
  QtDialog(GuiThread& gui, TemplateDialog* dialog, std::function<bool()> closing);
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
};

}  // namespace velor::qt
