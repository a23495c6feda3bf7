// velor's notch fit on real measurements of superconducting resonators,
// against the fits of an independent tool (the values and where they come
// from: tests/fixtures/s21/real/README.md).

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "analysis/s21_record.h"
#include "input/s21_sweep_file.h"

namespace velor {
namespace {

struct RealNotch {
  const char* file;
  double unit;  // Hz per unit of the file's frequencies as read
  // The peer's fit.
  double peer_fl, peer_ql, peer_qi, peer_qi_sigma, peer_residual;
  // velor's own, pinned: a change of the fit that moves them shows here.
  double ql, qi;
  // How far QL may lie from the peer's (see the README for why it differs).
  double ql_from_peer;
};

TEST(RealNotch, FitsAgreeWithThePeerWhereTheDataAllow) {
  const RealNotch cases[] = {
      {"resonator-tools-S21testdata.s2p", 1.0, 5922518993.5, 87129.1, 127756.0, 1711.4, 0.0125,
       93115.74, 136237.3, 0.075},
      {"nist-lumped-element-notch.txt", 1e9, 6257630939.7, 47824.8, 418653.5, 111392.9, 7.16e-4,
       48405.08, 359572.0, 0.015},
  };
  for (const RealNotch& c : cases) {
    SCOPED_TRACE(c.file);
    const auto read =
        ReadS21Sweep(std::string(VELOR_FIXTURES) + "/s21/real/" + c.file, /*use_s12=*/false);
    ASSERT_TRUE(std::holds_alternative<S21SweepData>(read)) << std::get<std::string>(read);
    const S21SweepData& sweep = std::get<S21SweepData>(read);
    const S21Record record = AnalyseS21Sweep(ResonanceKind::kNotch, {sweep.f, sweep.s21, {}, {}});
    ASSERT_TRUE(record.fit) << record.fit_failure;
    const S21Fit& fit = *record.fit;
    EXPECT_NEAR(fit.resonance.value * c.unit / c.peer_fl, 1.0, 1e-6);
    EXPECT_NEAR(fit.loaded_q.value / c.ql, 1.0, 1e-3);
    EXPECT_NEAR(fit.internal_q.value / c.qi, 1.0, 1e-3);
    EXPECT_NEAR(fit.loaded_q.value / c.peer_ql, 1.0, c.ql_from_peer);
    EXPECT_NEAR(fit.internal_q.value, c.peer_qi, 6.0 * c.peer_qi_sigma);
    // The least-squares fit of the whole model lies closer to the data than
    // the peer's parameters do.
    EXPECT_LT(fit.residual, c.peer_residual);
  }
}

}  // namespace
}  // namespace velor
