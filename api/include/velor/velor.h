#pragma once

// velor as a library: read a measurement file, analyse one or two ports.
// The same code as the velor command, with the same numbers to the last bit,
// but no window, no report, no plot and no state kept between calls: calls
// on different measurements may run on several threads at once.

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/fit_options.h"
#include "analysis/results_record.h"
#include "results/record_fields.h"

namespace velor {

// The five kinds of measurement file the command reads.
enum class InputType {
  kReflection = 1,   // lines of f, Re(S11), Im(S11)
  kImpedance = 2,    // lines of f, Re(Zin), Im(Zin) in ohms
  kLotus = 3,        // HP ASCII Lotus 123 export of Zin
  kTouchstone1 = 4,  // Touchstone S 1-port
  kTouchstone2 = 5,  // Touchstone S 2-port: S11 and S22
};

// What the values of a measurement are.
enum class ValueKind {
  kReflection,  // the reflection coefficient S11
  kImpedance,   // the input impedance Zin in ohms, turned into S11 with the reference impedance
};

// One port's measurement: points in the order measured.
struct Measurement {
  std::vector<double> frequencies;          // in the unit named below
  std::vector<std::complex<float>> values;  // S11 or Zin at each frequency
  // The same values in double precision, as the file's digits give them
  // (filled by ReadMeasurementFile), for the readings beyond the classic fit;
  // the classic fit always takes `values`. Empty: the readings take `values`.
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

// A measurement file as read: one port, or two for a Touchstone 2-port file.
struct MeasurementFile {
  std::vector<Measurement> ports;
  // What the reader said on the way (file names, option lines), one text
  // each.
  std::vector<std::string> messages;
  // Why the file could not be read; absent when read.
  std::optional<ReadError> error;
  bool ok() const { return !error.has_value(); }
};

// Reads a measurement file of the given type as the velor command does (a
// name without extension gets ".txt"). Impedance types give impedance values
// with the given reference impedance. Never throws for a bad file: `error`
// says what went wrong. Throws std::invalid_argument for a type outside
// InputType, a reference impedance that is not a finite number above 0
// (at most 3.4028235E+38, as the command takes it) or a path holding a NUL.
MeasurementFile ReadMeasurementFile(const std::string& path, InputType type,
                                    double reference_impedance = 50.0);

// The results of one resonator: a record per port, and for two ports the
// weighted averages with the combined couplings (absent when a port could not
// be fitted). A port that could not be fitted has `fit_failure` set.
// results::FieldsOf gives a record's fields as the results files name and
// write them.
struct ResonatorResults {
  std::vector<PortRecord> ports;
  std::optional<AveragesRecord> averages;
};

// Analyses one port, or two ports of one resonator. Throws
// std::invalid_argument, naming the argument and what it may be, when there
// are not one or two ports, when a port's frequencies and values differ in
// number or exceed what the analysis holds, when full_values is neither
// empty nor as long as values, when a frequency is not a finite number, when
// a kind lies outside ValueKind or the two ports differ in kind, when
// options.fit_band is neither 0 nor a finite number above 0, when a reference
// impedance is not a finite number above 0, or when a frequency unit is
// longer than its 3 characters.
ResonatorResults AnalyseResonator(std::span<const Measurement> ports,
                                  const FitOptions& options = {});
inline ResonatorResults AnalysePort(const Measurement& port, const FitOptions& options = {}) {
  return AnalyseResonator(std::span<const Measurement>(&port, 1), options);
}

// Throws std::invalid_argument naming the reference impedance and its
// range unless it is a finite number above 0, at most 3.4028235E+38.
void CheckReferenceImpedance(double reference_impedance);

// The most points one port may have.
int MaxPoints();

}  // namespace velor
