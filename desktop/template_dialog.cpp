/*
 * Builds a dialog from a table of control templates and gives the program access to it by control
 * number. The constructor makes a Qt widget for each template, then sets access keys, tab order
 * and edit limits. The program fills controls with the Set methods and reads them with the Get
 * methods; what the user does, or what ChooseAsUser and ClickAsUser do in the user's place,
 * reaches the registered routines through Fire. RunModal fits lists and radio buttons to their
 * texts and waits for the dialog to close, which accept prevents while a needed impedance does not
 * read.
 */
#include "desktop/template_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <tuple>

#include "desktop/banner.h"
#include "desktop/dialog_units.h"
#include "driver/impedance_check.h"
#include "driver/setup_dialog.h"
#include "input/run_settings.h"
#include "text/free_form.h"
#include "text/line_source.h"

namespace velor::qt {
namespace {

QString FromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Blank-filled or cut to `width` characters, as the program's text fields are.
std::string ToField(const QString& text, int width) {
  // A negative width gives an empty string; converted to size_t without the max it would ask for
  // an enormous one.
  std::string field = text.toStdString();
  field.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return field;
}

// The widest text the program keeps from an edit: the width of the settings'
// text fields.
constexpr int kEditLimit = static_cast<int>(decltype(RunSettings::OUTFILENAME)::kWidth);
// One limit serves both edits, which is right only while the two settings are equally wide. The
// build stops if that changes.
static_assert(decltype(RunSettings::RCTEXT)::kWidth == decltype(RunSettings::OUTFILENAME)::kWidth);

// A label's or button's access key: the character at `index` of its text.
struct Mnemonic {
  // Compared with the whole template text, so it must match exactly, trailing blank included, or
  // the control gets no access key.
  std::string_view text;  // the control's text in the template
  int index;
  int buddy;  // for a label: the control it names
};

// Index 7 of "Output file name" is the f, so the label reads "Output &file name" and its key leads
// to the file name edit. The radio buttons' buddy of 0 is not used, since only labels look it up.
constexpr Mnemonic kMnemonics[] = {
    {"Input ", 0, platform::setup::kInputList},
    {"Output ", 0, platform::setup::kOutputList},
    {"Characteristic impedance", 0, platform::setup::kImpedanceEdit},
    {"Output file name", 7, platform::setup::kFileNameEdit},
    {"1-port resonator", 0, 0},
    {"2-port resonator", 0, 0},
};

// Texts shown on labels and buttons: '&' marks an access key, so a literal
// one is doubled.
QString Escaped(const QString& text) {
  QString escaped = text;
  return escaped.replace('&', QStringLiteral("&&"));
}

// Undoes Escaped and also drops an access key's mark: "Output &file" gives "Output file" and "A &&
// B" gives "A & B". A single '&' at the very end has nothing to mark and stays.
QString Unescaped(const QString& shown) {
  QString text;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (shown[i] == '&' && i + 1 < shown.size()) ++i;
    text += shown[i];
  }
  return text;
}

// The setup dialog's client area reaches just past its right-most and
// lowest controls.
constexpr DialogTemplate kSetupDialog = {platform::kSetupDialogId, kProductNotice, 417, 234,
                                         platform::kSetupDialogTemplate};

}  // namespace

// The pointer is to static data, so the caller does not free it. An id other than the setup
// dialog's gives null.
const DialogTemplate* FindDialogTemplate(int id) {
  return id == kSetupDialog.id ? &kSetupDialog : nullptr;
}

TemplateDialog::TemplateDialog(const DialogTemplate& dialog_template, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      template_(dialog_template) {
  // The font is set first because the base units are measured from it, and every size and position
  // below is scaled by them.
  setFont(DialogFont());
  setWindowTitle(QString::fromUtf8(template_.caption));
  const QSize base = DialogBaseUnits(font());
  setFixedSize(DialogUnitsToPixels(QRect(0, 0, template_.width, template_.height), base).size());
  // All controls are made before the keyboard is arranged: a label may name a buddy that comes
  // later in the template, and the tab order needs the full set.
  for (const platform::ControlTemplate& control : template_.controls) AddControl(control, base);
  ArrangeKeyboard(base);
}

void TemplateDialog::ArrangeKeyboard(const QSize& base) {
  using platform::ControlKind;
  // Access keys.
  for (const auto& [control, widget] : placed_) {
    for (const Mnemonic& m : kMnemonics) {
      if (control->text != m.text) continue;
      // The text is escaped before the mark goes in; the other way round the mark itself would be
      // doubled and shown. The texts in kMnemonics contain no '&', so their indexes still fit
      // after escaping.
      QString shown = Escaped(FromText(control->text));
      shown.insert(m.index, '&');
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(shown);
        // The access key moves the focus to the buddy. SetText and GetText also go by the buddy to
        // know whether '&' is a mark in this label's text.
        label->setBuddy(Control(m.buddy));
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
      }
    }
  }
  // Tab order: rows of controls whose tops lie within a few units, each row
  // left to right; the buttons that close the dialog last.
  std::vector<std::pair<const platform::ControlTemplate*, QWidget*>> order;
  for (const auto& entry : placed_) {
    const ControlKind kind = entry.first->kind;
    if (kind != ControlKind::kLabel && kind != ControlKind::kPicture) order.push_back(entry);
  }
  const auto key = [](const platform::ControlTemplate& c) {
    const bool closing = c.kind == ControlKind::kDefaultButton || c.kind == ControlKind::kButton;
    // Whole bands of 16 units make a row: tops at 32 and 47 share band 2, while 48 begins band 3.
    // False sorts before true, so the closing buttons come after all other controls wherever they
    // lie.
    return std::tuple(closing, c.y / 16, c.x);
  };
  // Stable, so controls with equal keys keep the template's order.
  std::stable_sort(order.begin(), order.end(),
                   [&key](const auto& a, const auto& b) { return key(*a.first) < key(*b.first); });
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1].second, order[i].second);
  }
  if (!order.empty()) order.front().second->setFocus();

  // Edits hold no more than is kept; the file name shows how much that is.
  for (const auto& [control, widget] : placed_) {
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr) continue;
    edit->setMaxLength(kEditLimit);
    edit->setToolTip(QStringLiteral("At most %1 characters").arg(kEditLimit));
    if (control->id != platform::setup::kFileNameEdit) continue;
    auto* count = new QLabel(this);
    count->setObjectName(QStringLiteral("fileNameCount"));
    count->setForegroundRole(QPalette::PlaceholderText);
    count->setGeometry(
        DialogUnitsToPixels(QRect(control->x + control->width + 3, control->y + 3, 40, 10), base));
    const auto show_count = [count, edit] {
      count->setText(QStringLiteral("%1/%2").arg(edit->text().size()).arg(kEditLimit));
    };
    // textChanged also fires for text set by the program, unlike textEdited, so the count follows
    // SetText too. With the label as context, the connection ends when the label goes.
    connect(edit, &QLineEdit::textChanged, count, show_count);
    // No signal has come yet for the text at the start, so the first count is written by hand.
    show_count();
  }
}

void TemplateDialog::AddControl(const platform::ControlTemplate& control, const QSize& base) {
  using platform::ControlKind;
  const QRect rect =
      DialogUnitsToPixels(QRect(control.x, control.y, control.width, control.height), base);
  const QString text = FromText(control.text);
  const int id = control.id;
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kDefaultButton:
    case ControlKind::kButton: {
      auto* button = new QPushButton(Escaped(text), this);
      const bool is_default = control.kind == ControlKind::kDefaultButton;
      button->setDefault(is_default);
      // Push buttons in a dialog are auto-default unless told otherwise and would take over the
      // Enter key when focused. Only the template's default button may have it.
      button->setAutoDefault(is_default);
      // accept is virtual, so this click reaches TemplateDialog::accept and its impedance check,
      // though the base class is named here.
      if (id == platform::kOk) connect(button, &QPushButton::clicked, this, &QDialog::accept);
      if (id == platform::kCancel) connect(button, &QPushButton::clicked, this, &QDialog::reject);
      widget = button;
      break;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(this);
      list->setEditable(false);
      // The template's height includes the dropped-down part; the closed
      // list is as high as the font needs.
      list->setGeometry(rect.x(), rect.y(), rect.width(), list->sizeHint().height());
      // activated, like textEdited and clicked below, is not emitted when code sets the value.
      // SetText and SetFlag therefore run no callback, and ChooseAsUser and ClickAsUser have to
      // call Fire themselves.
      connect(list, &QComboBox::activated, this,
              [this, id] { Fire(id, platform::ControlEvent::kSelectionChanged); });
      widget = list;
      break;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, this);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      widget = label;
      break;
    }
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(this);
      connect(edit, &QLineEdit::textEdited, this,
              [this, id] { Fire(id, platform::ControlEvent::kTextChanged); });
      widget = edit;
      break;
    }
    case ControlKind::kRadio: {
      auto* radio = new QRadioButton(Escaped(text), this);
      // Radio buttons of one group exclude each other; one without a group
      // stands alone.
      QButtonGroup*& group = radio_groups_[control.group == 0 ? -id : control.group];
      if (group == nullptr) {
        group = new QButtonGroup(this);
        group->setExclusive(true);
      }
      group->addButton(radio, id);
      connect(radio, &QRadioButton::clicked, this,
              [this, id] { Fire(id, platform::ControlEvent::kClicked); });
      widget = radio;
      break;
    }
    case ControlKind::kPicture:
      widget = new BannerView(this);
      break;
  }
  // A list's geometry was set above from its closed height; the template's rectangle would make it
  // as tall as its dropped-down part.
  if (control.kind != ControlKind::kDropDownList) widget->setGeometry(rect);
  widget->setProperty("controlId", id);
  // Keeps a pointer into the template, which must therefore outlive the dialog. Controls with id 0
  // are listed here for the keyboard arrangement but cannot be found by number through Control.
  placed_.emplace_back(&control, widget);
  if (id != 0) {
    widget->setObjectName(QStringLiteral("control%1").arg(id));
    controls_[id] = widget;
  }
}

// An unknown number gives null, and qobject_cast of null is null again, so the Set and Get methods
// need no check of their own before casting.
QWidget* TemplateDialog::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

void TemplateDialog::accept() {
  auto* impedance = qobject_cast<QLineEdit*>(Control(platform::setup::kImpedanceEdit));
  // The impedance counts for the input types of impedances only.
  int type = 0;
  if (Control(platform::setup::kInputList) != nullptr) {
    // A missing list or a text that is no known input type leaves type 0, which skips the check
    // below.
    type = InputTypeOf(FixedText<19>(GetText(platform::setup::kInputList, 19))).value_or(0);
  }
  if (template_.id == platform::kSetupDialogId && impedance != nullptr && impedance->isEnabled() &&
      (type == 2 || type == 3)) {
    // Returning without QDialog::accept keeps the dialog open, with the refused text selected so
    // that typing replaces it. Cancel goes through reject and is not held up by a bad value.
    if (const Outcome<float> typed = TypedImpedance(impedance->text().toStdString()); !typed) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(typed.refusal().reason));
      impedance->setFocus();
      impedance->selectAll();
      return;
    }
  }
  QDialog::accept();
}

int TemplateDialog::RunModal() {
  // Done here and not in the constructor, because the lists get their items from the program only
  // after construction.
  FitContents();
  // Closing the window or pressing Escape counts as rejected and gives kCancel.
  return exec() == QDialog::Accepted ? platform::kOk : platform::kCancel;
}

namespace {

// The width a list needs to show its longest item whole.
int ListWidthNeeded(const QComboBox& list) {
  int text_width = 0;
  for (int i = 0; i < list.count(); ++i) {
    text_width = std::max(text_width, list.fontMetrics().horizontalAdvance(list.itemText(i)));
  }
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = false;
  // The text width alone is not enough: the style adds its frame and the drop-down arrow.
  return list.style()
      ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text_width, list.height()), &list)
      .width();
}

}  // namespace

void TemplateDialog::FitContents() {
  // Lists and radio buttons keep their place, but grow to the width their
  // texts need in this font: the template was laid out for a narrower face.
  for (const auto& [id, widget] : controls_) {
    int needed = 0;
    if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
      needed = ListWidthNeeded(*list);
    } else if (qobject_cast<const QRadioButton*>(widget) != nullptr) {
      needed = widget->sizeHint().width();
    }
    // Other kinds of controls keep needed at 0 and are left alone. The cap stops at the dialog's
    // right edge: at x 300 in a dialog 400 wide, a list that needs 130 gets 100.
    if (needed > widget->width()) {
      widget->resize(std::min(needed, width() - widget->x()), widget->height());
    }
  }
}

// Items that stay keep their text: going from 5 to 3 drops the last two. A negative count empties
// the list; without the max the removing loop would never end.
void TemplateDialog::SetListCount(int control, int count) {
  auto* list = qobject_cast<QComboBox*>(Control(control));
  if (list == nullptr) return;
  while (list->count() < count) list->addItem(QString());
  while (list->count() > std::max(count, 0)) list->removeItem(list->count() - 1);
}

void TemplateDialog::SetText(int control, std::string_view text, int item) {
  QWidget* widget = Control(control);
  const QString value = FromText(text);
  if (auto* list = qobject_cast<QComboBox*>(widget)) {
    // Items are numbered from 1, and setting one past the end first fills the list with blank
    // items up to it. Below 1, the text chooses an item instead of changing one.
    if (item >= 1) {
      while (list->count() < item) list->addItem(QString());
      list->setItemText(item - 1, value);
      return;
    }
    // Selects the item with this text; trailing blanks of a field do not count.
    int index = list->findText(value, Qt::MatchExactly);
    if (index < 0) {
      // For a text of blanks only, find_last_not_of gives npos and adding 1 wraps to 0, so the
      // trimmed text is empty. "ABC  " finds the item "ABC".
      const QString trimmed = FromText(text.substr(0, text.find_last_not_of(' ') + 1));
      for (int i = 0; i < list->count() && index < 0; ++i) {
        QString item_text = list->itemText(i);
        while (item_text.endsWith(' ')) item_text.chop(1);
        if (item_text == trimmed) index = i;
      }
    }
    // A text that matches no item leaves the selection as it was.
    if (index >= 0) list->setCurrentIndex(index);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
    // Shows a long text from its beginning; setText leaves the cursor at the end.
    edit->setCursorPosition(0);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // Only a label with a buddy treats '&' as a mark, so doubling it in any other label would show
    // both characters.
    label->setText(label->buddy() != nullptr ? Escaped(value) : value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(Escaped(value));
  }
}

void TemplateDialog::SetFlag(int control, bool value, platform::ControlProperty property) {
  QWidget* widget = Control(control);
  if (widget == nullptr) return;
  // Any property other than kEnabled is taken as the checked state, which only radio buttons have
  // here.
  if (property == platform::ControlProperty::kEnabled) {
    widget->setEnabled(value);
    return;
  }
  auto* radio = qobject_cast<QRadioButton*>(widget);
  if (radio == nullptr || radio->isChecked() == value) return;
  if (value) {
    radio->setChecked(true);  // the group clears the others
  } else {
    // An exclusive group keeps one button checked; clearing it leaves none.
    QButtonGroup* group = radio->group();
    if (group != nullptr) group->setExclusive(false);
    radio->setChecked(false);
    if (group != nullptr) group->setExclusive(true);
  }
}

// A number that is unknown or not a radio button's reads as false.
bool TemplateDialog::GetFlag(int control) const {
  const auto* radio = qobject_cast<const QRadioButton*>(Control(control));
  return radio != nullptr && radio->isChecked();
}

// Gives exactly `width` bytes whatever the control; an unknown one gives blanks. Labels and
// buttons are unescaped by the same rule SetText uses to escape them, so a text set there reads
// back unchanged up to the width.
std::string TemplateDialog::GetText(int control, int width) const {
  const QWidget* widget = Control(control);
  QString text;
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
    text = list->currentText();
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    text = edit->text();
  } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    text = label->buddy() != nullptr ? Unescaped(label->text()) : label->text();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    text = Unescaped(button->text());
  }
  return ToField(text, width);
}

// A second routine for the same control and event replaces the first, and an empty one switches
// the event off, since Fire skips it.
void TemplateDialog::SetCallback(int control, platform::ControlEvent event, Callback callback) {
  callbacks_[{control, event}] = std::move(callback);
}

void TemplateDialog::ChooseAsUser(int control, std::string_view text) {
  QWidget* widget = Control(control);
  if (qobject_cast<QComboBox*>(widget) != nullptr) {
    // Item 0 makes SetText choose from the list. The callback runs even when no item matched and
    // the selection stayed as it was.
    SetText(control, text, 0);
    Fire(control, platform::ControlEvent::kSelectionChanged);
  } else if (qobject_cast<QLineEdit*>(widget) != nullptr) {
    SetText(control, text, 0);
    Fire(control, platform::ControlEvent::kTextChanged);
  }
}

void TemplateDialog::ClickAsUser(int radio) {
  if (auto* button = qobject_cast<QRadioButton*>(Control(radio))) {
    // setChecked emits no clicked signal, so the callback is fired by hand, also when the button
    // was already checked.
    button->setChecked(true);
    Fire(radio, platform::ControlEvent::kClicked);
  }
}

void TemplateDialog::Fire(int control, platform::ControlEvent event) {
  const auto found = callbacks_.find({control, event});
  if (found == callbacks_.end() || !found->second) return;
  const Callback callback = found->second;  // the routine may register others
  callback(control, event);
}

}  // namespace velor::qt
