#include "cli/s21_run.h"

#include <ostream>
#include <variant>

#include "analysis/s21_fit.h"
#include "analysis/s21_report.h"
#include "input/s21_sweep_file.h"
#include "plot/s21_circle_plot.h"
#include "text/fatal_error.h"

namespace velor {

int RunS21(const CommandLine& line, platform::headless::HeadlessPlatform& platform,
           std::ostream& err) {
  int status = 0;
  int unit = 0;
  for (const std::string& file : line.config.files) {
    const auto read = ReadS21Sweep(file, line.use_s12);
    if (const auto* reason = std::get_if<std::string>(&read)) {
      err << "velor: " << *reason << '\n';
      status = 1;
      continue;
    }
    const S21SweepData& sweep = std::get<S21SweepData>(read);
    const auto fitted = FitS21(line.resonance, sweep.f, sweep.s21);
    if (const auto* failure = std::get_if<S21FitFailure>(&fitted)) {
      for (const std::string& text : S21FailureLines(*failure, file)) platform.WriteTextLine(text);
      status = 1;
      continue;
    }
    const S21Fit& fit = std::get<S21Fit>(fitted);
    const std::vector<std::string> lines = S21ReportLines(fit, file, sweep.frequency_unit);
    for (const std::string& text : lines) platform.WriteTextLine(text);
    try {
      DrawS21Circle(platform, ++unit, fit, sweep.f, sweep.s21, lines);
    } catch (const FatalError& e) {
      err << "velor: " << e.what() << '\n';
      return 1;
    }
  }
  try {
    platform.Finish();
  } catch (const FatalError& e) {
    err << "velor: " << e.what() << '\n';
    status = 1;
  }
  if (platform.text_window_error() != 0) status = 1;
  return status;
}

}  // namespace velor
