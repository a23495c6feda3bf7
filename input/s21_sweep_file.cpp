/*
 * Chooses a reader for a sweep by the file's name and brings both paths to one S21SweepData. The
 * whole text is loaded first. A name that states a port count goes to the Touchstone reader, whose
 * 1-based measurement sets are then copied into 0-based vectors; other names go to the column
 * reader.
 */
#include "input/s21_sweep_file.h"

#include <cstddef>
#include <filesystem>

#include "input/measurement_file.h"
#include "input/measurement_set.h"
#include "input/s21_columns.h"
#include "input/touchstone_options.h"
#include "input/touchstone_reader.h"

namespace velor {
namespace {

// Points stand at 1 to NPOINTS, so element 0 is left out; with NPOINTS 0 the result is empty.
std::vector<std::complex<double>> FullValues(const MeasurementSet& set) {
  return {set.full_values.begin() + 1, set.full_values.begin() + 1 + set.NPOINTS};
}

Outcome<S21SweepData> ReadTouchstoneSweep(TextLines& lines, const std::string& file_name,
                                          bool use_s12) {
  MeasurementSet s11;
  MeasurementSet s21;
  MeasurementSet s22;
  FixedText<3> unit("   ");
  S21SweepData sweep;
  TouchstoneTargets targets;
  targets.first = &s11;
  targets.second = &s22;
  // Having this target makes the parser refuse one-port files and frequencies that do not rise.
  targets.transmission = &s21;
  targets.transmission_s12 = use_s12;
  targets.funit = &unit;
  targets.read_as = &sweep.reading_note;
  ReaderState reader;
  text::DroppedLines echo;
  const Outcome<void> read = ReadTouchstone(lines, file_name, targets, reader, echo);
  if (!read) return read.refusal();
  if (s21.NPOINTS == 0) return Refusal{0, "no data points"};
  // Frequencies in Hz; without option line the file does not say its unit.
  const double hertz = HertzPerUnit(unit.trimmed());
  // A blank unit gives 0 and leaves the numbers as written; with MHz, 2.5 becomes 2.5e6.
  if (hertz != 0.0) sweep.frequency_unit = "Hz";
  for (int n = 1; n <= s21.NPOINTS; ++n) {
    const double f = s21.FREQ[static_cast<std::size_t>(n)];
    sweep.f.push_back(hertz != 0.0 ? f * hertz : f);
  }
  sweep.s21 = FullValues(s21);
  sweep.s11 = FullValues(s11);
  sweep.s22 = FullValues(s22);
  return sweep;
}

}  // namespace

Outcome<S21SweepData> ReadS21Sweep(const std::string& path, bool use_s12) {
  const Outcome<std::string> text = ReadMeasurementFileText(path);
  if (!text) return text.refusal();
  TextLines lines(*text);
  const std::string name = std::filesystem::path(path).filename().string();
  if (TouchstonePortsOfName(name) != 0) return ReadTouchstoneSweep(lines, name, use_s12);
  return ReadS21Columns(lines, use_s12);
}

}  // namespace velor
