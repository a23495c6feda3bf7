// velor's notch and transmission fits on real measurements, against the
// re-run and published fits of two independent tools (the values, the
// settings they were run with and where the files come from:
// tests/fixtures/s21/real/README.md).

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "input/s21_sweep_file.h"
#include "s21/s21_record.h"

namespace velor {
namespace {

struct RealSweep {
  const char* file;
  ResonanceKind kind;
  double unit;  // Hz per unit of the file's frequencies as read
  // velor's own fit, pinned: a change of the fit that moves it shows here.
  double ql, qi, residual;
  // The peers' fit of the same model (environment, the line's delay and the
  // resonance fitted together), which QL must meet within 1 %, and its FL.
  double peer_fl, peer_ql;
  // The spread of the peers' QL and Qi over their methods and settings.
  double peer_ql_low, peer_ql_high, peer_qi_low, peer_qi_high;
};

const RealSweep kSweeps[] = {
    {"resonator-tools-S21testdata.s2p", ResonanceKind::kNotch, 1.0,  //
     93115.74, 136237.3, 2.683e-3,                                   //
     5922518297.0, 93004.4,                                          //
     80350.0, 93175.2, 119448.0, 136325.1},
    {"npl-mat58-superconducting-notch.txt", ResonanceKind::kNotch, 1e9,  //
     53702.43, 1349561.0, 8.863e-3,                                      //
     6072255337.0, 53976.5,                                              //
     53702.4, 56689.7, 1297654.3, 1514824.1},
    {"npl-mat58-transmission.txt", ResonanceKind::kTransmission, 1e9,  //
     7454.278, 7533.181, 1.279e-5,                                     //
     3987848355.0, 7454.48,                                            //
     7454.04, 7455.49, 7533.98, 7545.58},
};

TEST(RealS21, FitsAgreeWithThePeersFitOfTheSameModelAndLieInTheirSpread) {
  for (const RealSweep& c : kSweeps) {
    SCOPED_TRACE(c.file);
    const auto read =
        ReadS21Sweep(std::string(VELOR_FIXTURES) + "/s21/real/" + c.file, /*use_s12=*/false);
    ASSERT_TRUE(read.ok()) << read.refusal().reason;
    const S21SweepData& sweep = *read;
    const S21Record record = AnalyseS21Sweep(c.kind, {sweep.f, sweep.s21, {}, {}});
    ASSERT_TRUE(record.fit) << record.fit_failure;
    const S21Fit& fit = *record.fit;
    EXPECT_NEAR(fit.loaded_q.value / c.ql, 1.0, 1e-3);
    EXPECT_NEAR(fit.internal_q.value / c.qi, 1.0, 1e-3);
    EXPECT_NEAR(fit.residual / c.residual, 1.0, 1e-2);

    EXPECT_NEAR(fit.resonance.value * c.unit / c.peer_fl, 1.0, 1e-6);
    EXPECT_NEAR(fit.loaded_q.value / c.peer_ql, 1.0, 0.01);
    EXPECT_GE(fit.loaded_q.value, c.peer_ql_low);
    EXPECT_LE(fit.loaded_q.value, c.peer_ql_high);
    // Qi within the peers' spread, give or take velor's own sigma.
    EXPECT_GE(fit.internal_q.value + 2.0 * fit.internal_q.sigma, c.peer_qi_low);
    EXPECT_LE(fit.internal_q.value - 2.0 * fit.internal_q.sigma, c.peer_qi_high);
  }
}

}  // namespace
}  // namespace velor
