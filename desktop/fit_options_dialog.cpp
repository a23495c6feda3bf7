/*
 * Lets the user pick a resonator kind and the extra readings of the fit, and hands both back as
 * plain values. The constructor fills the widgets from the choices it is given; options() and
 * resonator() read them back, so the widgets hold the only copy. Changing the kind runs
 * UpdateEnabled, which greys out either the transmission parameter or the readings. The accessors
 * answer the same after OK and after Cancel, so a caller has to look at the dialog's result first.
 */
#include "desktop/fit_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>

namespace velor::qt {

FitOptionsDialog::FitOptionsDialog(const FitOptions& options, const ResonatorChoice& resonator,
                                   QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fit options"));
  auto* layout = new QVBoxLayout(this);

  auto* kinds = new QFormLayout;
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("resonanceKind"));
  kind_->addItem(QStringLiteral("Reflection (S11 or Zin at a port)"),
                 static_cast<int>(ResonanceKind::kReflection));
  kind_->addItem(QStringLiteral("Transmission (S21 peak through the resonator)"),
                 static_cast<int>(ResonanceKind::kTransmission));
  kind_->addItem(QStringLiteral("Notch (S21 dip past a side-coupled resonator)"),
                 static_cast<int>(ResonanceKind::kNotch));
  // The entry is found by its stored enum value, not its position, so the list can be reordered
  // without breaking this line or resonator().
  kind_->setCurrentIndex(kind_->findData(static_cast<int>(resonator.kind)));
  auto* kind_label = new QLabel(QStringLiteral("Resonator &kind:"), this);
  kind_label->setBuddy(kind_);
  kinds->addRow(kind_label, kind_);
  parameter_ = new QComboBox(this);
  parameter_->setObjectName(QStringLiteral("transmissionParameter"));
  // Here the position does count: index 0 is S21 and index 1 is S12, both when set below and when
  // read in resonator().
  parameter_->addItems({QStringLiteral("S21"), QStringLiteral("S12")});
  parameter_->setCurrentIndex(resonator.use_s12 ? 1 : 0);
  parameter_->setToolTip(QStringLiteral("The transmission read from a two-port (.s2p) file"));
  auto* parameter_label = new QLabel(QStringLiteral("&Two-port file's parameter:"), this);
  parameter_label->setBuddy(parameter_);
  kinds->addRow(parameter_label, parameter_);
  layout->addLayout(kinds);

  auto* note = new QLabel(
      QStringLiteral("Readings beyond the classic fit of a reflection, for the next run. With all "
                     "of them off, the report and plots are the classic ones."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* form = new QFormLayout;
  fit_band_ = new QDoubleSpinBox(this);
  fit_band_->setObjectName(QStringLiteral("fitBand"));
  // Range and decimals are set before the value, because setValue clamps and rounds to them: a
  // band of 250 would be held as 100.
  fit_band_->setRange(0.0, 100.0);
  fit_band_->setDecimals(2);
  fit_band_->setSingleStep(0.5);
  // Shown in place of the number at the range's minimum, so a band of 0 reads as the whole sweep.
  fit_band_->setSpecialValueText(QStringLiteral("whole sweep"));
  fit_band_->setToolTip(QStringLiteral("Refit on the points within FL +- band x FL / QL"));
  fit_band_->setValue(options.fit_band);
  auto* band_label = new QLabel(QStringLiteral("Fit &band (x FL/QL):"), this);
  band_label->setBuddy(fit_band_);
  form->addRow(band_label, fit_band_);
  layout->addLayout(form);

  // Appends its box to the layout at once, so the order of the calls below is the order on screen.
  const auto box = [this, layout](const char* text, const char* name, bool checked) {
    auto* check = new QCheckBox(QString::fromUtf8(text), this);
    check->setObjectName(QString::fromLatin1(name));
    check->setChecked(checked);
    layout->addWidget(check);
    return check;
  };
  line_loss_ =
      box("Uncalibrated &line loss in front of the coupling", "lineLoss", options.line_loss);
  line_length_ = box("Uncalibrated line len&gth (phase slope)", "lineLength", options.line_length);
  refine_ = box("&Refine on the fractional model", "refine", options.refine);
  statistical_ =
      box("&Statistical uncertainties (1 sigma)", "statistical", options.statistical_uncertainty);
  verdict_ = box("&Verdict on the classic fit (always given with a reading above)", "verdict",
                 options.verdict);

  connect(kind_, &QComboBox::currentIndexChanged, this, &FitOptionsDialog::UpdateEnabled);
  // The signal is connected after the starting kind was set, so the first state needs this call.
  // It has to follow the last of the readings, since UpdateEnabled dereferences them all.
  UpdateEnabled();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Greyed-out readings are reported too: a box ticked before switching to an S21 kind still comes
// back as ticked.
FitOptions FitOptionsDialog::options() const {
  FitOptions options;
  options.fit_band = fit_band_->value();
  options.line_loss = line_loss_->isChecked();
  options.line_length = line_length_->isChecked();
  options.refine = refine_->isChecked();
  options.statistical_uncertainty = statistical_->isChecked();
  options.verdict = verdict_->isChecked();
  return options;
}

ResonatorChoice FitOptionsDialog::resonator() const {
  ResonatorChoice choice;
  choice.kind = static_cast<ResonanceKind>(kind_->currentData().toInt());
  choice.use_s12 = parameter_->currentIndex() == 1;
  return choice;
}

void FitOptionsDialog::UpdateEnabled() {
  const bool s21 = resonator().s21();
  parameter_->setEnabled(s21);
  for (QWidget* reading : std::initializer_list<QWidget*>{fit_band_, line_loss_, line_length_,
                                                          refine_, statistical_, verdict_}) {
    reading->setEnabled(!s21);
  }
}

}  // namespace velor::qt
