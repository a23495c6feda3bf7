#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/setup_dialog_template.h"

namespace velor::qt {

// The product notice: the setup dialog's caption.
inline constexpr const char* kProductNotice =
    "VELOR - Q factor of microwave resonators from reflection data";

// A dialog template: its caption, its client area in dialog units and its
// controls.
struct DialogTemplate {
  int id;
  const char* caption;
  int width;
  int height;
  std::span<const platform::ControlTemplate> controls;
};

// The dialog template with this number, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);

// A dialog built from a template: every control at its template position,
// converted from dialog units by the dialog font's metrics. Lives on the GUI
// thread; the program reaches it through QtDialog.
class TemplateDialog final : public QDialog {
  Q_OBJECT

 public:
  using Callback = std::function<void(int control, platform::ControlEvent event)>;

  TemplateDialog(const DialogTemplate& dialog_template, QWidget* parent);

  const DialogTemplate& dialog_template() const { return template_; }
  // The control with this id, or nullptr.
  QWidget* Control(int id) const;

  // Shows the dialog modally: 1 for OK, 2 for Cancel or closing it.
  int RunModal();
  // Widens the lists and radio buttons whose texts need more room than the
  // template gives them; their places stay.
  void FitContents();

  void SetListCount(int control, int count);
  void SetText(int control, std::string_view text, int item);
  void SetFlag(int control, bool value, platform::ControlProperty property);
  bool GetFlag(int control) const;
  std::string GetText(int control, int width) const;
  // Called when the user changes the control; only changes made by the user
  // fire, not those the program makes.
  void SetCallback(int control, platform::ControlEvent event, Callback callback);

  // Sets a list's choice or an edit's text, or clicks a radio button, as the
  // user would: the control's handler is told.
  void ChooseAsUser(int control, std::string_view text);
  void ClickAsUser(int radio);

  // OK: a characteristic impedance that the run could not read is refused
  // here, with the reason, and the dialog stays.
  void accept() override;

 private:
  void AddControl(const platform::ControlTemplate& control, const QSize& base);
  // Tab order by rows, top to bottom and left to right, OK and Cancel last;
  // mnemonics on the labels (for the control each names) and radio buttons;
  // edits no longer than the text the program keeps, the file name's count
  // shown beside it.
  void ArrangeKeyboard(const QSize& base);
  void Fire(int control, platform::ControlEvent event);

  const DialogTemplate& template_;
  std::map<int, QWidget*> controls_;
  std::vector<std::pair<const platform::ControlTemplate*, QWidget*>> placed_;
  std::map<int, QButtonGroup*> radio_groups_;  // by group number
  std::map<std::pair<int, platform::ControlEvent>, Callback> callbacks_;
};

}  // namespace velor::qt
