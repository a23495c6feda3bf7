// One entry point for every resonator kind: the transmission and notch fits
// through the library give the command's records to the last bit, and what
// a kind cannot use is refused by name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "api/command_records.h"
#include "velor/velor.h"

namespace velor {
namespace {

namespace fs = std::filesystem;

// VELOR_FIXTURES comes from the build as a string. The named file need not exist: the test of the
// file reader passes missing.txt to get an error.
std::string Fixture(const std::string& name) {
  return std::string(VELOR_FIXTURES) + "/s21/" + name;
}

// A field's value as the JSON results file writes it.
nlohmann::json JsonOf(const results::FieldValue& value) {
  // std::visit compiles only when an overload accepts each alternative of FieldValue, so an
  // alternative that none of these takes stops the build here until its JSON form is written.
  struct Visit {
    // The key stays in the object with null beside it, so the command's record has to carry the
    // key too; leaving it out would make the two objects differ.
    nlohmann::json operator()(results::NoValue) const { return nullptr; }
    nlohmann::json operator()(int v) const { return v; }
    nlohmann::json operator()(results::Number n) const {
      // JSON has no infinity or NaN, and nlohmann::json would print either as null. As text they
      // stay distinct from NoValue.
      if (!std::isfinite(n.value)) return results::NumberText(n.value);
      return n.value;
    }
    nlohmann::json operator()(const std::string& s) const { return s; }
    nlohmann::json operator()(const std::vector<std::string>& t) const { return t; }
  };
  return std::visit(Visit{}, value);
}

// Each file goes through the library and through the in-process command, and the two records are
// compared as whole JSON objects. That catches a field missing on either side as well as a wrong
// value, and doubles are compared without a tolerance.
TEST(ResonatorKinds, S21FitsGiveTheCommandsRecordToTheLastBit) {
  // A sweep too short to fit: its record has no value where the command
  // writes null.
  const fs::path short_sweep =
      fs::temp_directory_path() / ("velor-api-short-" + std::to_string(getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the library or the command opens it.
  std::ofstream(short_sweep) << "1 0.1 0.2\n2 0.1 0.3\n3 0.2 0.1\n";
  struct Case {
    std::string file;
    ResonanceKind kind;
    std::size_t ports;  // those of the file handed on
    int status;         // the command's: 1 when the fit failed
  };
  // The two-port file appears twice. As a transmission it hands on S21, S11 and S22; as a notch it
  // hands on S21 alone, because a notch refuses reflections, while the command is given the whole
  // file in both cases.
  const Case cases[] = {
      {Fixture("notch.txt"), ResonanceKind::kNotch, 1, 0},
      {Fixture("transmission.s2p"), ResonanceKind::kTransmission, 3, 0},
      {Fixture("transmission.s2p"), ResonanceKind::kNotch, 1, 0},
      {short_sweep.string(), ResonanceKind::kTransmission, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " as " + std::string(ResonanceKindName(c.kind)));
    const MeasurementFile file = ReadMeasurementFile(c.file, InputType::kS21);
    ASSERT_TRUE(file.ok()) << file.error->message;
    // span::first is undefined for a count beyond the span's size, so a file with too few ports
    // has to end the test here.
    ASSERT_GE(file.ports.size(), c.ports);
    const ResonatorResults results =
        AnalyseResonator(std::span(file.ports).first(c.ports), {}, c.kind);
    // An S21 kind answers in results.s21 and leaves the reflection results, ports and averages,
    // empty.
    EXPECT_TRUE(results.ports.empty());
    EXPECT_FALSE(results.averages.has_value());
    ASSERT_TRUE(results.s21.has_value());

    const std::vector<nlohmann::json> records = CommandRecords(
        {"--resonance", ResonanceKindName(c.kind), std::string_view(c.file)}, c.status);
    ASSERT_EQ(records.size(), 1U);
    // The library draws no plot: its records' plot is 0.
    EXPECT_EQ(results.s21->plot_number, 0);
    nlohmann::json command = records[0];
    // The plot number is taken out of both objects, here and in the loop below; dropped from one
    // alone, it would make them unequal through the extra key.
    command.erase("plot");
    nlohmann::json mine = nlohmann::json::object();
    for (const results::Field& field : results::FieldsOf(*results.s21)) {
      if (field.name != "plot") mine[std::string(field.name)] = JsonOf(field.value);
    }
    EXPECT_EQ(mine, command);
  }
  fs::remove(short_sweep);
}

// A fit that cannot be made is a result and not an exception: s21 is set, its fit is empty and
// fit_failure holds the reason. Three points are below the ten the fit needs.
TEST(ResonatorKinds, AFailedS21FitHasNoNumbers) {
  Measurement s21;
  s21.kind = ValueKind::kS21;
  s21.frequencies = {1.0, 2.0, 3.0};
  s21.values = {{0.1F, 0.2F}, {0.1F, 0.3F}, {0.2F, 0.1F}};
  const ResonatorResults results = AnalyseResonator(std::span(&s21, 1), {}, ResonanceKind::kNotch);
  ASSERT_TRUE(results.s21.has_value());
  EXPECT_FALSE(results.s21->fit.has_value());
  EXPECT_EQ(results.s21->fit_failure, "THE FIT NEEDS TEN OR MORE POINTS AT RISING FREQUENCIES");
  for (const results::Field& field : results::FieldsOf(*results.s21)) {
    // These fields hold NoValue and not 0 or NaN, so a failed fit cannot be mistaken for a
    // measured number.
    if (field.name == "QL" || field.name == "Qi" || field.name == "FL") {
      EXPECT_TRUE(std::holds_alternative<results::NoValue>(field.value)) << field.name;
    }
  }
}

// The ports come in the order S21, S11, S22, the same order AnalyseResonator asks for, so a file's
// ports can be handed on as they are.
TEST(ResonatorKinds, AnS21FileReadsAsTheKindsPorts) {
  const MeasurementFile two = ReadMeasurementFile(Fixture("transmission.s2p"), InputType::kS21);
  ASSERT_TRUE(two.ok()) << two.error->message;
  ASSERT_EQ(two.ports.size(), 3U);
  EXPECT_EQ(two.ports[0].kind, ValueKind::kS21);
  EXPECT_EQ(two.ports[1].kind, ValueKind::kReflection);
  EXPECT_EQ(two.ports[2].kind, ValueKind::kReflection);
  // The exact comparison shows that the text was read in double precision: 0.3 read as a float and
  // then widened would be about 0.300000012 and fail.
  EXPECT_EQ(two.ports[2].full_values[0], std::complex<double>(0.3, 0.4));
  EXPECT_EQ(two.ports[0].frequency_unit, "Hz");
  const MeasurementFile missing = ReadMeasurementFile(Fixture("missing.txt"), InputType::kS21);
  // A file that cannot be read is reported through error, with no ports, instead of by an
  // exception.
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.ports.empty());
  EXPECT_EQ(missing.error->path, Fixture("missing.txt"));
  // The 2 covers the ": " after the path. What follows it, the reason itself, is left unchecked.
  EXPECT_EQ(missing.error->message.substr(0, missing.error->path.size() + 2),
            Fixture("missing.txt") + ": ");
}

// What a transmission or notch resonator has no use for is refused with the
// argument's name, never dropped.
TEST(ResonatorKinds, WhatAKindCannotUseIsRefusedByName) {
  // A valid sweep of three points from which the cases are made, each with its fault put into a
  // copy. Three points are too few for a fit, but that would give a fit_failure and no exception,
  // so an exception here comes from the check of the arguments.
  Measurement s21;
  s21.kind = ValueKind::kS21;
  s21.frequencies = {1.0, 2.0, 3.0};
  s21.values = {{0.1F, 0.0F}, {0.2F, 0.0F}, {0.3F, 0.0F}};
  Measurement s11 = s21;
  s11.kind = ValueKind::kReflection;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto analyse = [](std::vector<Measurement> ports, ResonanceKind kind,
                          FitOptions options = {}) {
    // The closure holds its own copies of the ports and options, since it outlives this call: the
    // table only stores it, and the analysis runs later, inside the loop's try.
    return [=] { static_cast<void>(AnalyseResonator(ports, options, kind)); };
  };
  const auto with_option = [&](auto set) {
    FitOptions options;
    set(options);
    return analyse({s21}, ResonanceKind::kNotch, options);
  };
  // The measurement is taken by value, so a change made for one case does not reach s21 or s11,
  // which later cases use again.
  const auto changed = [](Measurement m, auto change) {
    change(m);
    return m;
  };
  const auto kT = ResonanceKind::kTransmission;
  const auto kN = ResonanceKind::kNotch;
  struct Case {
    const char* what;
    std::function<void()> call;
    // Compared as a prefix, so a case may stop once the argument's name is proven, as
    // "options.line_loss" does.
    std::string message_start;
  };
  const Case cases[] = {
      {"a fit band", with_option([](FitOptions& o) { o.fit_band = 2.0; }),
       "options.fit_band must be left at its default for a notch resonator"},
      {"refine", with_option([](FitOptions& o) { o.refine = true; }), "options.refine must be"},
      {"line loss", with_option([](FitOptions& o) { o.line_loss = true; }), "options.line_loss"},
      {"line length", with_option([](FitOptions& o) { o.line_length = true; }),
       "options.line_length"},
      {"uncertainties", with_option([](FitOptions& o) { o.statistical_uncertainty = true; }),
       "options.statistical_uncertainty"},
      {"the verdict", with_option([](FitOptions& o) { o.verdict = true; }), "options.verdict"},
      {"S11 without S22", analyse({s21, s11}, kT),
       "ports must be {S21} or {S21, S11, S22} for a transmission resonator, not 2 measurements "
       "(S11 needs S22)"},
      {"reflections with a notch", analyse({s21, s11, s11}, kN),
       "ports must be {S21} for a notch resonator, not 3 measurements"},
      {"no ports", analyse({}, kN), "ports must be {S21} for a notch resonator, not 0"},
      {"impedance values",
       analyse({changed(s21, [](Measurement& m) { m.kind = ValueKind::kImpedance; })}, kN),
       "kind of S21 must be ValueKind::kS21 for a notch resonator, not kImpedance"},
      {"S11 of impedances",
       analyse({s21, changed(s11, [](Measurement& m) { m.kind = ValueKind::kImpedance; }), s11},
               kT),
       "kind of S11 must be ValueKind::kReflection for a transmission resonator, not kImpedance"},
      {"S22 short",
       analyse({s21, s11,
                changed(s11,
                        [](Measurement& m) {
                          // A point goes from both lists, so S22 still agrees with itself at 2 and
                          // 2, and the refusal comes from the comparison with the 3 points of S21.
                          m.frequencies.pop_back();
                          m.values.pop_back();
                        })},
               kT),
       "S22 must have the 3 points of S21, not 2"},
      {"S11 over other frequencies",
       analyse({s21, changed(s11, [](Measurement& m) { m.frequencies[1] = 2.5; }), s11}, kT),
       "frequencies of S11 must be those of S21, point for point, not 2.5 (point 2)"},
      {"a NaN in S21",
       analyse({changed(s21,
                        [nan](Measurement& m) {
                          // Messages count points from 1, so index 1 is reported as point 2.
                          m.values[1] = {static_cast<float>(nan), 0.0F};
                        })},
               kN),
       "values of S21 must be finite numbers, not (nan, 0) (point 2)"},
      {"an infinite full value in S22",
       analyse({s21, s11,
                changed(s11,
                        [inf](Measurement& m) {
                          // full_values is empty until here; it gets one entry per point before
                          // the last is spoilt, so its length is not what is refused.
                          m.full_values.assign(3, {0.1, 0.0});
                          m.full_values[2] = {0.1, -inf};
                        })},
               kT),
       "full_values of S22 must be finite numbers, not (0.1, -inf) (point 3)"},
      {"an infinite frequency",
       analyse({changed(s21, [inf](Measurement& m) { m.frequencies[0] = inf; })}, kT),
       "frequencies of S21 must be finite numbers, not inf (point 1)"},
      {"too many points",
       analyse({changed(s21,
                        [](Measurement& m) {
                          // One point more than the limit, with as many values below, so that the
                          // limit and not a mismatch of lengths is what refuses it.
                          m.frequencies.assign(static_cast<std::size_t>(MaxPoints()) + 1, 1.0);
                          m.values.assign(m.frequencies.size(), {});
                        })},
               kN),
       "frequencies of S21 hold " + std::to_string(MaxPoints() + 1) + " points"},
      {"a kind outside the enum", analyse({s21}, static_cast<ResonanceKind>(5)),
       "kind must be ResonanceKind::kReflection, kTransmission or kNotch, not 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // This records a failure without throwing, so the remaining cases still run. An exception of
      // another type is not caught below and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // substr stops at the end of a shorter message, so a short one compares unequal instead of
      // throwing.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message_start.size()), c.message_start)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace velor
