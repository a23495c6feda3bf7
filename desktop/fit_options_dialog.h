#pragma once

#include <QDialog>

#include "analysis/fit_options.h"

class QCheckBox;
class QDoubleSpinBox;

namespace velor::qt {

// "Fit options": the readings beyond the classic fit, chosen before a run.
// All off leaves every output as the classic one.
class FitOptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  FitOptionsDialog(const FitOptions& options, QWidget* parent = nullptr);

  FitOptions options() const;

 private:
  QDoubleSpinBox* fit_band_ = nullptr;
  QCheckBox* line_loss_ = nullptr;
  QCheckBox* line_length_ = nullptr;
  QCheckBox* refine_ = nullptr;
  QCheckBox* statistical_ = nullptr;
  QCheckBox* verdict_ = nullptr;
};

}  // namespace velor::qt
