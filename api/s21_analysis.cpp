/*
 * Runs the S21 fit on the measurements of a transmission or notch resonator. CheckOptions refuses
 * the settings meant for reflection, and CheckPorts settles the number, order and agreement of the
 * ports. AnalyseS21 then passes double precision values to AnalyseS21Sweep and completes its
 * record with the file and unit of the S21 port. Bad arguments throw, while a record without a fit
 * is returned like any other.
 */
#include <array>
#include <complex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/record_of.h"
#include "api/kind_analyses.h"
#include "api/measurement_checks.h"

namespace velor::api {
namespace {

// Indexed by position in ports, so this is also the order in which the ports must arrive.
constexpr std::array<std::string_view, 3> kPortNames = {"S21", "S11", "S22"};

std::string Resonator(ResonanceKind kind) {
  return "a " + std::string(ResonanceKindName(kind)) + " resonator";
}

// The kind's name in the header, for messages; its number when it is none.
std::string KindName(ValueKind kind) {
  // The order must match the numbering of ValueKind, where kS21 is 2.
  constexpr std::array<std::string_view, 3> kNames = {"kReflection", "kImpedance", "kS21"};
  // A negative number turns into a huge index, so the one comparison below catches both ends: -1
  // and 7 are each printed as numbers.
  const auto index = static_cast<std::size_t>(kind);
  return index < kNames.size() ? std::string(kNames[index])
                               : std::to_string(static_cast<int>(kind));
}

// The S21 fits give each value's 1-sigma and the verdict always, on the
// whole sweep: no option of the reflection readings applies.
void CheckOptions(const FitOptions& options, ResonanceKind kind) {
  // Each flag tells whether an option departs from its default. Only verdict_in_records is on by
  // default, hence the negation. An option added to FitOptions needs a row here, or it would reach
  // the fit without being refused.
  const std::pair<const char*, bool> chosen[] = {
      {"fit_band", options.fit_band != 0.0},
      {"line_loss", options.line_loss},
      {"line_length", options.line_length},
      {"refine", options.refine},
      {"statistical_uncertainty", options.statistical_uncertainty},
      {"verdict", options.verdict},
      {"verdict_in_records", !options.verdict_in_records},
  };
  for (const auto& [name, on] : chosen) {
    if (on) {
      throw std::invalid_argument(
          "options." + std::string(name) + " must be left at its default for " + Resonator(kind) +
          ": its fit takes the whole sweep and gives every 1-sigma and the verdict always");
    }
  }
}

void CheckPorts(std::span<const Measurement> ports, ResonanceKind kind) {
  const bool transmission = kind == ResonanceKind::kTransmission;
  // Also bounds the index into kPortNames below, which has three entries.
  if (ports.size() != 1 && !(transmission && ports.size() == 3)) {
    throw std::invalid_argument(
        "ports must be {S21}" + std::string(transmission ? " or {S21, S11, S22}" : "") + " for " +
        Resonator(kind) + ", not " + std::to_string(ports.size()) + " measurements" +
        (transmission && ports.size() == 2 ? " (S11 needs S22)" : ""));
  }
  for (std::size_t p = 0; p < ports.size(); ++p) {
    const Measurement& m = ports[p];
    CheckMeasurement(m, kPortNames[p]);
    // S11 and S22 must already be reflection coefficients: impedance values are refused here, not
    // converted.
    const ValueKind wanted = p == 0 ? ValueKind::kS21 : ValueKind::kReflection;
    if (m.kind != wanted) {
      throw std::invalid_argument(ArgumentName("kind", kPortNames[p]) +
                                  " must be ValueKind::" + KindName(wanted) + " for " +
                                  Resonator(kind) + ", not " + KindName(m.kind));
    }
    if (p == 0) continue;
    // Equal lengths must be settled before the loop below reads S21's frequencies at the same
    // index.
    if (m.frequencies.size() != ports[0].frequencies.size()) {
      throw std::invalid_argument(std::string(kPortNames[p]) + " must have the " +
                                  std::to_string(ports[0].frequencies.size()) +
                                  " points of S21, not " + std::to_string(m.frequencies.size()));
    }
    for (std::size_t i = 0; i < m.frequencies.size(); ++i) {
      // The comparison is exact, so 5.0 against 5.0000001 is refused: the fit gets a single list
      // of frequencies, that of S21, for all three ports.
      if (m.frequencies[i] != ports[0].frequencies[i]) {
        throw std::invalid_argument(ArgumentName("frequencies", kPortNames[p]) +
                                    " must be those of S21, point for point, not " +
                                    MessageNumber(m.frequencies[i]) + " (point " +
                                    std::to_string(i + 1) + ")");
      }
    }
  }
}

// The values in double precision: the full values, or the values widened.
std::vector<std::complex<double>> FullValues(const Measurement& m) {
  // Preferred because widening restores no digits: a float 0.1 becomes about 0.1000000015.
  if (!m.full_values.empty()) return m.full_values;
  return {m.values.begin(), m.values.end()};
}

}  // namespace

ResonatorResults AnalyseS21(std::span<const Measurement> ports, const FitOptions& options,
                            ResonanceKind kind) {
  CheckOptions(options, kind);
  CheckPorts(ports, kind);
  // The sweep is handed to the fit as spans, so these vectors must stay alive until that call
  // returns.
  const std::vector<std::complex<double>> s21 = FullValues(ports[0]);
  std::vector<std::complex<double>> s11;
  std::vector<std::complex<double>> s22;
  // With one port both stay empty, which tells the fit that no reflections were given.
  if (ports.size() == 3) {
    s11 = FullValues(ports[1]);
    s22 = FullValues(ports[2]);
  }
  ResonatorResults results;
  // The reference points into results, so the lines below change the record that is returned,
  // whether or not it holds a fit.
  S21Record& record =
      results.s21.emplace(AnalyseS21Sweep(kind, {ports[0].frequencies, s21, s11, s22}, options));
  record.data_set = 1;
  record.file = AbsolutePath(ports[0].file);
  record.frequency_unit = ports[0].frequency_unit;
  return results;
}

}  // namespace velor::api
