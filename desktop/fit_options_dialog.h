#pragma once

#include <QDialog>

#include "analysis/fit_options.h"
#include "driver/resonator_choice.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace velor::qt {

// "Fit options", chosen before a run: the resonator kind (reflection, the
// classic run; transmission or notch, S21 from each file, with S21 or S12 of
// a two-port file) and the readings beyond the classic fit. Reflection with
// all readings off leaves every output as the classic one.
class FitOptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit FitOptionsDialog(const FitOptions& options, const ResonatorChoice& resonator = {},
                            QWidget* parent = nullptr);

  FitOptions options() const;
  ResonatorChoice resonator() const;

 private:
  // The readings beyond the classic fit apply to reflection alone; the S21
  // parameter to the S21 kinds alone.
  void UpdateEnabled();

  QComboBox* kind_ = nullptr;
  QComboBox* parameter_ = nullptr;
  QDoubleSpinBox* fit_band_ = nullptr;
  QCheckBox* line_loss_ = nullptr;
  QCheckBox* line_length_ = nullptr;
  QCheckBox* refine_ = nullptr;
  QCheckBox* statistical_ = nullptr;
  QCheckBox* verdict_ = nullptr;
};

}  // namespace velor::qt
