#include "desktop/fit_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velor::qt {

FitOptionsDialog::FitOptionsDialog(const FitOptions& options, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fit options"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(
      QStringLiteral("Readings beyond the classic fit, for the next run. With all of them off, "
                     "the report and plots are the classic ones."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* form = new QFormLayout;
  fit_band_ = new QDoubleSpinBox(this);
  fit_band_->setObjectName(QStringLiteral("fitBand"));
  fit_band_->setRange(0.0, 100.0);
  fit_band_->setDecimals(2);
  fit_band_->setSingleStep(0.5);
  fit_band_->setSpecialValueText(QStringLiteral("whole sweep"));
  fit_band_->setToolTip(QStringLiteral("Refit on the points within FL +- band x FL / QL"));
  fit_band_->setValue(options.fit_band);
  auto* band_label = new QLabel(QStringLiteral("Fit &band (x FL/QL):"), this);
  band_label->setBuddy(fit_band_);
  form->addRow(band_label, fit_band_);
  layout->addLayout(form);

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

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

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

}  // namespace velor::qt
