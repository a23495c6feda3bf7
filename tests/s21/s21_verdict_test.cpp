// The verdict on notch and transmission fits: a sound sweep passes, and each
// fault the verdict looks for is named.

#include "s21/s21_verdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>

#include "s21/s21_record.h"
#include "s21/s21_simulation.h"

namespace velor {
namespace {

using testing::S21Sweep;
using testing::S21Truth;

S21Truth Notch() {
  S21Truth t;
  t.qi = 2e4;
  t.qc_over_qi = 1.0;
  t.phi = 0.2;
  t.turns = 2.0;
  t.snr = 300.0;
  t.points = 801;
  return t;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(S21Verdict, NamesEachFaultAndPassesASoundSweep) {
  struct Case {
    const char* name;
    std::function<S21Sweep()> sweep;
    const char* warning;  // empty: none at all
  };
  const Case cases[] = {
      {"sound notch", [] { return testing::Simulate(Notch(), 1); }, ""},
      {"sound transmission",
       [] {
         S21Truth t = Notch();
         t.kind = ResonanceKind::kTransmission;
         t.phi = 0.0;
         return testing::Simulate(t, 1);
       },
       ""},
      // A background that rises across the sweep: the model leaves it.
      {"background",
       [] {
         S21Sweep s = testing::Simulate(Notch(), 2);
         for (std::size_t i = 0; i < s.f.size(); ++i) {
           const double x = static_cast<double>(i) / static_cast<double>(s.f.size()) - 0.5;
           s.s21[i] *= 1.0 + 0.05 * std::sin(6.0 * x);
         }
         return s;
       },
       "TIMES THE NOISE"},
      // A reflection, whose circle reaches twice as far, read as a notch.
      {"reflection as a notch",
       [] {
         S21Truth t = Notch();
         t.qc_over_qi = 0.25;  // over-coupled
         t.phi = 0.0;
         S21Sweep s = testing::Simulate(t, 3);
         for (std::size_t i = 0; i < s.f.size(); ++i) {
           const std::complex<double> environment =
               std::polar(t.a, t.alpha - 2.0 * std::numbers::pi * s.f[i] * t.Tau());
           s.s21[i] = 2.0 * s.s21[i] - environment;  // 1 - 2 (QL/Qc) L
         }
         return s;
       },
       "IS NOT POSITIVE"},
      {"small circle",
       [] {
         S21Truth t = Notch();
         t.snr = 8.0;
         t.points = 201;
         return testing::Simulate(t, 4);
       },
       "SMALL FOR THE NOISE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const S21Sweep s = c.sweep();
    const ResonanceKind kind = std::string(c.name) == "sound transmission"
                                   ? ResonanceKind::kTransmission
                                   : ResonanceKind::kNotch;
    const S21Record record = AnalyseS21Sweep(kind, {s.f, s.s21, {}, {}});
    ASSERT_TRUE(record.fit) << record.fit_failure;
    const std::string warnings = Joined(record.warnings);
    if (std::string(c.warning).empty()) {
      EXPECT_EQ(warnings, "");
    } else {
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    }
  }
}

// A fit whose resonance lies beyond the sweep, or with too few points across
// it, is named whatever else it holds.
TEST(S21Verdict, ResonanceBeyondTheSweepOrThinlySampled) {
  S21Fit fit;
  fit.kind = ResonanceKind::kNotch;
  fit.resonance = {10.0, 0.0};
  fit.loaded_q = {100.0, 1.0};
  fit.internal_q = {200.0, 1.0};
  fit.amplitude = {1.0, 0.0};
  const std::vector<double> f = {1.0, 2.0, 3.0, 4.0};
  const std::vector<ComplexD> s21(4, ComplexD(1.0, 0.0));
  const std::string warnings = Joined(S21Verdict(fit, f, s21));
  // A record's warning starts with its word, no blank before it (a CSV cell).
  EXPECT_EQ(warnings.rfind("WARNING (NOTCH FIT): THE RESONANCE (FL = 10) LIES OUTSIDE THE SWEEP "
                           "(1 TO 4)",
                           0),
            0u)
      << warnings;
  EXPECT_NE(warnings.find("ONLY 0 POINTS LIE WITHIN ONE LOADED BANDWIDTH"), std::string::npos);

  // Just beyond the end at 5 GHz in Hz: digits enough to see why.
  fit.resonance = {5.0000012e9, 0.0};
  fit.loaded_q = {1e6, 1.0};
  const std::vector<double> hz = {4.9e9, 4.95e9, 5.0e9, 5.000001e9};
  EXPECT_NE(Joined(S21Verdict(fit, hz, s21))
                .find("(FL = 5.0000012E+09) LIES OUTSIDE THE SWEEP (4.9E+09 TO 5.000001E+09)"),
            std::string::npos);
}

}  // namespace
}  // namespace velor
