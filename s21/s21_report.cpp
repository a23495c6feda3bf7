/*
 * Lays out a fit, a failure or a warning as lines of plain text without line ends, for the caller
 * to write. The fit's block runs from heading and file through the results both kinds share, then
 * those of its kind, then phase, delay and residual. Each result passes through one formatter,
 * which keeps the equals signs and sigmas in column.
 */
#include "s21/s21_report.h"

#include <cmath>

#include "text/c_number_text.h"
#include "text/line_breaking.h"

namespace velor {
namespace {

std::string Heading(ResonanceKind kind) {
  return kind == ResonanceKind::kNotch ? " NOTCH RESONATOR (S21 PAST A SIDE-COUPLED RESONATOR)"
                                       : " TRANSMISSION RESONATOR (S21 THROUGH THE RESONATOR)";
}

// " QL      =   5.000000000E+03  +-  1.234E+01  unit"
std::string Line(std::string_view name, Estimate e, const std::string& unit) {
  std::string line = " " + std::string(name);
  // Names are padded to eight columns, so "QL" gets six blanks and "Qc_abs" two; a longer name
  // would push its equals sign out of line.
  if (name.size() < 8) line.append(8 - name.size(), ' ');
  line += "= " + text::RightAligned(text::ScientificText(e.value, 9), 16) + "  +- " +
          text::RightAligned(text::ScientificText(e.sigma, 3), 10) + "  " + unit;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::vector<std::string> S21ReportLines(const S21Fit& fit, const std::string& file,
                                        const std::string& frequency_unit,
                                        const std::string& reading_note) {
  const std::string f_unit = frequency_unit.empty() ? "(FILE UNIT)" : frequency_unit;
  // The delay is in the reciprocal of the frequency unit: "Hz" gives "s", "GHz" gives "1/GHz", and
  // an empty unit gives a placeholder.
  const std::string t_unit = frequency_unit == "Hz"   ? "s"
                             : frequency_unit.empty() ? "(1/FILE UNIT)"
                                                      : "1/" + frequency_unit;
  std::vector<std::string> lines{
      "",
      Heading(fit.kind),
      " DATA FILE: " + file,
  };
  if (!reading_note.empty()) lines.push_back(" " + reading_note);
  lines.insert(lines.end(), {
                                " POINTS: " + std::to_string(fit.points) +
                                    "   ITERATIONS: " + std::to_string(fit.iterations),
                                "",
                                Line("FL", fit.resonance, f_unit),
                                Line("QL", fit.loaded_q, ""),
                                Line("Qi", fit.internal_q, ""),
                                Line("Qc", fit.coupling_q, ""),
                            });
  if (fit.kind == ResonanceKind::kNotch) {
    lines.push_back(Line("Qc_abs", fit.coupling_q_abs, ""));
    lines.push_back(Line("phi", fit.mismatch_angle, "RAD"));
    lines.push_back(Line("AMPL", fit.amplitude, ""));
  } else {
    // For transmission the amplitude field holds the peak itself, hence the different label from
    // the notch's.
    lines.push_back(Line("S21MAX", fit.amplitude, ""));
    lines.push_back(Line("K1", fit.coupling_1, ""));
    lines.push_back(Line("K2", fit.coupling_2, ""));
    if (fit.couplings_measured) {
      lines.push_back(" COUPLINGS FROM THE REFLECTIONS S11 AND S22");
    } else {
      lines.push_back(" COUPLINGS TAKEN AS EQUAL; THE SWEEP AS CALIBRATED");
      // The note is empty when no reflections were given, so the reason appears only when they
      // were given but not used.
      if (!fit.couplings_note.empty()) {
        lines.push_back(" (S11 AND S22 NOT USED: " + fit.couplings_note + ")");
      }
    }
  }
  lines.push_back(Line("PHASE", fit.phase, "RAD"));
  lines.push_back(Line("DELAY", fit.delay, t_unit));
  // Only where asked for: the background's slope across the sweep, and a
  // delay given rather than fitted.
  if (std::isfinite(fit.background_slope.value)) {
    lines.push_back(Line("SLOPE", fit.background_slope, "ACROSS THE SWEEP"));
  }
  if (fit.delay_given) lines.push_back(" DELAY GIVEN, NOT FITTED");
  lines.push_back(" RMS RESIDUAL = " +
                  text::RightAligned(text::ScientificText(fit.residual, 3), 10));
  return lines;
}

std::vector<std::string> S21FailureLines(std::string_view reason, const std::string& file) {
  // Opens with a blank line and the file name as a fit's block does, but has no heading, since the
  // kind is not passed in.
  return {"", " DATA FILE: " + file, " " + std::string(reason)};
}

std::vector<std::string> S21WarningLines(std::string_view warning) {
  text::LineBreaking how;
  how.width = 79;
  how.continuation = "    ";  // the line's own blank and three more
  how.squeeze_blanks = true;
  return text::BreakBetweenWords(warning, how);
}

}  // namespace velor
