#pragma once

// velor as a library: read a measurement file, analyse a resonator of any
// kind. The same code as the velor command, with the same numbers to the
// last bit, but no window, no report, no plot and no state kept between
// calls: calls on different measurements may run on several threads at once.
//
// "No value" is one thing everywhere: NaN in a record's numbers (a port that
// could not be fitted has every result NaN; the S21 record of a sweep that
// could not be fitted has no `fit` at all), results::NoValue among the
// fields results::FieldsOf gives, null in a JSON results file, an empty CSV
// cell and None in Python. Whether a record was fitted is told by its
// `fit_failure` (empty when it was); a fitted value may itself be infinite,
// as the Qi of a transmission peak at 1.

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/fit_options.h"
#include "analysis/resonance_kind.h"
#include "analysis/results_record.h"
#include "results/record_fields.h"
#include "s21/s21_record.h"

namespace velor {

// The kinds of measurement file the command reads.
enum class InputType {
  kReflection = 1,   // lines of f, Re(S11), Im(S11)
  kImpedance = 2,    // lines of f, Re(Zin), Im(Zin) in ohms
  kLotus = 3,        // HP ASCII Lotus 123 export of Zin
  kTouchstone1 = 4,  // Touchstone S 1-port
  kTouchstone2 = 5,  // Touchstone S 2-port: S11 and S22
  // The sweep of a transmission or notch resonator, as `velor --resonance`
  // reads it: a *.s2p file gives S21 with S11 and S22 beside it, any other
  // file lines of f, Re(S21), Im(S21) (or the form its option line or
  // heading names).
  kS21 = 6,
};

// What the values of a measurement are.
enum class ValueKind {
  kReflection,  // the reflection coefficient S11 (or S22)
  kImpedance,   // the input impedance Zin in ohms, turned into S11 with the reference impedance
  kS21,         // the transmission S21 of a transmission or notch resonator
};

// One port's measurement: points in the order measured.
struct Measurement {
  std::vector<double> frequencies;          // in the unit named below
  std::vector<std::complex<float>> values;  // S11, Zin or S21 at each frequency
  // The same values in double precision, as the file's digits give them
  // (filled by ReadMeasurementFile). The classic fit always takes `values`;
  // the readings beyond it and the transmission and notch fits take these,
  // or `values` when this is empty.
  std::vector<std::complex<double>> full_values;
  ValueKind kind = ValueKind::kReflection;
  std::string frequency_unit = "GHZ";  // a label only: no unit is converted
  double reference_impedance = 50.0;   // ohms, for impedance values
  std::string file;                    // the file read, when read from one
};

// Why a measurement file could not be read, in the reader's words.
struct ReadError {
  std::string path;       // the file as named
  std::int64_t line = 0;  // the line refused, from 1; 0 when the file as a whole
  std::string reason;     // "'x' is not a number"
  // The whole message: "<path> line <n>: <reason>", or "<path>: <reason>"
  // when no line.
  std::string message;
};

// A measurement file as read: the ports AnalyseResonator takes for it.
struct MeasurementFile {
  // One port; two (S11, S22) for a Touchstone 2-port file; for an S21 sweep
  // {S21}, or {S21, S11, S22} from a *.s2p file.
  std::vector<Measurement> ports;
  // What the reader said on the way (file names, option lines, how it read
  // an S21 file's columns), one text each.
  std::vector<std::string> messages;
  // Why the file could not be read; absent when read.
  std::optional<ReadError> error;
  bool ok() const { return !error.has_value(); }
};

// Reads a measurement file of the given type as the velor command does (a
// reflection file's name without extension gets ".txt"). Impedance types
// give impedance values with the given reference impedance. Never throws for
// a bad file: `error` says what went wrong. Throws std::invalid_argument for
// a type outside InputType, a reference impedance that is not a finite
// number above 0 (at most 3.4028235E+38, as the command takes it) or a path
// holding a NUL.
MeasurementFile ReadMeasurementFile(const std::string& path, InputType type,
                                    double reference_impedance = 50.0);

// The results of one resonator, by its kind:
// - reflection: a record per port, and for two ports the weighted averages
//   with the combined couplings (absent when a port could not be fitted). A
//   port that could not be fitted has `fit_failure` set and its results NaN.
// - transmission or notch: the record of the S21 fit in `s21` (its `fit`
//   absent and `fit_failure` set when the sweep could not be fitted); no
//   ports, no averages.
// results::FieldsOf gives a record's fields as the results files name and
// write them.
struct ResonatorResults {
  std::vector<PortRecord> ports;
  std::optional<AveragesRecord> averages;
  std::optional<S21Record> s21;
};

// Analyses one resonator of the given kind. The ports it takes:
// - ResonanceKind::kReflection: one port, or the two ports of one resonator,
//   of S11 (ValueKind::kReflection) or Zin (kImpedance) values, both of one
//   kind. `options` chooses the readings beyond the classic fit; each
//   port's `warnings` hold the verdict's after the classic ones unless
//   options.verdict_in_records is false (a reading always gives its own).
// - kNotch: {S21}, one port of ValueKind::kS21 values (of a *.s2p file read
//   as InputType::kS21, std::span(file.ports).first(1)).
// - kTransmission: {S21}, or {S21, S11, S22} where S11 and S22 (kReflection
//   values) are the reflections at its two ports over the same sweep, their
//   frequencies those of S21: its couplings are read from them when they
//   show the resonance, otherwise taken as equal.
// The S21 fits are in double precision (full_values, or values when none),
// each value with its 1-sigma and the verdict's warnings always: every
// field of `options` must be left at its default. The S21 record carries the measurement's
// file and frequency unit.
// A sweep the fit cannot take (fewer than ten points, frequencies not
// rising) gives a record with `fit_failure`. Throws std::invalid_argument,
// naming the argument and what it may be, for anything else the kind cannot
// use: a kind outside ResonanceKind; another number of ports or another
// ValueKind than above; a port whose frequencies and values differ in number
// or exceed MaxPoints(); full_values neither empty nor as long as values; a
// frequency or value that is not a finite number; S11 or S22 over other
// frequencies than S21; options.fit_band neither 0 nor a finite number above
// 0, or any option with a transmission or notch resonator; a reference
// impedance that is not a finite number above 0; or a frequency unit longer
// than its 3 characters.
ResonatorResults AnalyseResonator(std::span<const Measurement> ports,
                                  const FitOptions& options = {},
                                  ResonanceKind kind = ResonanceKind::kReflection);
inline ResonatorResults AnalysePort(const Measurement& port, const FitOptions& options = {}) {
  return AnalyseResonator(std::span<const Measurement>(&port, 1), options);
}

// Throws std::invalid_argument naming the reference impedance and its
// range unless it is a finite number above 0, at most 3.4028235E+38.
void CheckReferenceImpedance(double reference_impedance);

// The most points one port may have.
int MaxPoints();

}  // namespace velor
