// The refined fit against the Cramer-Rao bound at the corners of the range
// it is meant for: noise 0.01 to 0.05 on each coordinate, 101 to 10 001
// points.
//
// Each sweep's error is split in two: the error the linearised model makes
// of the sweep's own noise (its spread is the bound itself, and its mean is
// 0), and what the fit adds to it. Only the second part is estimated from
// the sweeps, so a few hundred sweeps tell the fit's scatter and bias to a
// small part of the bound, where their plain spread would tell it to 4 %.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "analysis/circle_model.h"
#include "analysis/reading_values.h"
#include "readings_test_support.h"

namespace velor::testing {
namespace {

using Cx = std::complex<double>;
using Gradient = Eigen::Matrix<double, 6, 1>;

// Model parameters in the order (re SD, im SD, re B, im B, g, u0).
CircleModel Shifted(const CircleModel& m, int k, double h) {
  CircleModel s = m;
  switch (k) {
    case 0:
      s.SD += Cx(h, 0.0);
      break;
    case 1:
      s.SD += Cx(0.0, h);
      break;
    case 2:
      s.B += Cx(h, 0.0);
      break;
    case 3:
      s.B += Cx(0.0, h);
      break;
    case 4:
      s.g += h;
      break;
    default:
      s.u0 += h;
      break;
  }
  return s;
}

double Step(const CircleModel& m, int k) { return k < 4 ? 1e-6 : k == 4 ? 1e-6 * m.g : 1e-6 / m.g; }

// The linearised fit: its map from a sweep's noise to the parameters' errors,
// and the gradients of QL and Q0 in the parameters.
struct Linearised {
  Eigen::MatrixXd J;  // 2N x 6: d(re S, im S) / d(parameter)
  Eigen::Matrix<double, 6, 6> normal_inverse;
  Gradient dQL;
  Gradient dQ0;
};

Linearised Linearise(const CircleModel& truth, const std::vector<double>& f,
                     const CouplingChoice& choice) {
  Linearised lin;
  const auto n = static_cast<Eigen::Index>(f.size());
  lin.J.resize(2 * n, 6);
  for (int k = 0; k < 6; ++k) {
    const double h = Step(truth, k);
    const CircleModel up = Shifted(truth, k, h);
    const CircleModel down = Shifted(truth, k, -h);
    for (Eigen::Index i = 0; i < n; ++i) {
      const Cx d = (up.At(f[i]) - down.At(f[i])) / (2.0 * h);
      lin.J(2 * i, k) = d.real();
      lin.J(2 * i + 1, k) = d.imag();
    }
    const ReadingValues vu = ValuesOf(up, choice);
    const ReadingValues vd = ValuesOf(down, choice);
    lin.dQL(k) = (vu.QL - vd.QL) / (2.0 * h);
    lin.dQ0(k) = (vu.Q0 - vd.Q0) / (2.0 * h);
  }
  lin.normal_inverse = (lin.J.transpose() * lin.J).inverse();
  return lin;
}

struct Corner {
  double noise;
  int points;
  int sweeps;
};

// What the sweeps of one corner show, relative to the bound and the truth.
struct Figures {
  double scatter_QL = 0.0;  // root mean square error / bound
  double scatter_Q0 = 0.0;
  double bias_QL = 0.0;  // mean error / truth
  double bias_Q0 = 0.0;
  int covered_QL = 0;  // sweeps with the truth within the reported sigma
  int covered_Q0 = 0;
};

Figures RunCorner(const Measured& m, double K, const CouplingChoice& choice, const Corner& corner) {
  const Resonator& r = m.resonator;
  CircleModel truth;
  truth.fref = r.fL;
  truth.g = r.QL;
  truth.SD = {r.SDET.re, r.SDET.im};
  truth.B = Cx(r.WRES.re, r.WRES.im) - truth.SD;
  const double QL = r.QL;
  const double Q0 = (1.0 + K) * r.QL;

  FitOptions options;
  options.statistical_uncertainty = true;
  Sweep sweep{corner.points, 2.0, corner.noise, 0};
  Linearised lin;
  double bound_QL = 0.0;
  double bound_Q0 = 0.0;
  // Sums of the fit's part d of each error and of 2 l d + d^2, l the
  // linearised part: E[e^2] = bound^2 + E[2 l d + d^2].
  double d_QL = 0.0;
  double d_Q0 = 0.0;
  double excess_QL = 0.0;
  double excess_Q0 = 0.0;
  Figures figures;
  for (int seed = 1; seed <= corner.sweeps; ++seed) {
    sweep.seed = static_cast<unsigned>(1000 * corner.points + seed);
    auto state = MakeState(false);
    MeasurementSet& port = state->measurement.PORTDATA[1];
    FillMeasured(port, m, sweep);
    const auto n = static_cast<std::size_t>(corner.points);
    if (seed == 1) {
      const std::vector<double> f(port.FREQ.begin() + 1, port.FREQ.begin() + 1 + n);
      lin = Linearise(truth, f, choice);
      bound_QL = corner.noise * std::sqrt(lin.dQL.dot(lin.normal_inverse * lin.dQL));
      bound_Q0 = corner.noise * std::sqrt(lin.dQ0.dot(lin.normal_inverse * lin.dQ0));
    }
    Eigen::VectorXd noise(2 * static_cast<Eigen::Index>(n));
    for (std::size_t i = 0; i < n; ++i) {
      const Cx e = Cx(port.DATARE[i + 1], port.DATAIM[i + 1]) - truth.At(port.FREQ[i + 1]);
      noise(2 * static_cast<Eigen::Index>(i)) = e.real();
      noise(2 * static_cast<Eigen::Index>(i) + 1) = e.imag();
    }
    const Gradient shift = lin.normal_inverse * (lin.J.transpose() * noise);
    const double l_QL = lin.dQL.dot(shift);
    const double l_Q0 = lin.dQ0.dot(shift);

    ScriptedPlatform platform;
    RecordingPlotter plotter(state->settings);
    text::DroppedLines report;
    VELOR(1, state->settings, state->measurement, state->results, state->work, report, platform,
          plotter, options);
    const PortReading& reading = state->results.reading[1];
    EXPECT_TRUE(reading.refined) << corner.points << " points, seed " << seed;
    const double e_QL = reading.QL - QL;
    const double e_Q0 = reading.Q0 - Q0;
    d_QL += e_QL - l_QL;
    d_Q0 += e_Q0 - l_Q0;
    excess_QL += 2.0 * l_QL * (e_QL - l_QL) + (e_QL - l_QL) * (e_QL - l_QL);
    excess_Q0 += 2.0 * l_Q0 * (e_Q0 - l_Q0) + (e_Q0 - l_Q0) * (e_Q0 - l_Q0);
    figures.covered_QL += std::abs(e_QL) <= reading.sigma_QL ? 1 : 0;
    figures.covered_Q0 += std::abs(e_Q0) <= reading.sigma_Q0 ? 1 : 0;
  }
  const double sweeps = corner.sweeps;
  figures.scatter_QL = std::sqrt(1.0 + excess_QL / sweeps / (bound_QL * bound_QL));
  figures.scatter_Q0 = std::sqrt(1.0 + excess_Q0 / sweeps / (bound_Q0 * bound_Q0));
  figures.bias_QL = d_QL / sweeps / QL;
  figures.bias_Q0 = d_Q0 / sweeps / Q0;
  return figures;
}

TEST(RefinedFitEfficiency, ScatterNearTheBoundWithoutBiasAcrossNoiseAndPoints) {
  // An undercoupled lossy resonator (its detuned point well inside the
  // chart) and a critically coupled lossless one (on the chart's edge).
  struct Case {
    const char* name;
    Measured m;
    double K;
    CouplingChoice choice;
  };
  const Case cases[] = {
      {"lossy, K 0.5",
       {LossyResonator(2.4, 12000.0, 0.5, Polar(0.9, -2.2), 0.4), 1.0, 0.0, 0.0, {}},
       0.5,
       {1.0, false}},
      {"lossless, K 1",
       {LosslessResonator(9.9, 5000.0, 1.0, 3.0), 1.0, 0.0, 0.0, {}},
       1.0,
       {0.0, false}},
  };
  const Corner corners[] = {
      {0.01, 101, 200},
      {0.05, 101, 200},
      {0.01, 10001, 40},
      {0.05, 10001, 40},
  };
  int covered = 0;
  int counted = 0;
  for (const Case& c : cases) {
    for (const Corner& corner : corners) {
      SCOPED_TRACE(::testing::Message()
                   << c.name << ", noise " << corner.noise << ", " << corner.points << " points");
      const Figures f = RunCorner(c.m, c.K, c.choice, corner);
      EXPECT_LT(f.scatter_QL, 1.05) << f.scatter_QL;
      EXPECT_LT(f.scatter_Q0, 1.05) << f.scatter_Q0;
      EXPECT_LT(std::abs(f.bias_QL), 0.002) << f.bias_QL;
      EXPECT_LT(std::abs(f.bias_Q0), 0.002) << f.bias_Q0;
      covered += f.covered_QL + f.covered_Q0;
      counted += 2 * corner.sweeps;
      std::printf(
          "%s, noise %.2f, %5d points: scatter QL %.3f Q0 %.3f, bias QL %+.5f Q0 %+.5f, "
          "coverage QL %.2f Q0 %.2f\n",
          c.name, corner.noise, corner.points, f.scatter_QL, f.scatter_Q0, f.bias_QL, f.bias_Q0,
          f.covered_QL / static_cast<double>(corner.sweeps),
          f.covered_Q0 / static_cast<double>(corner.sweeps));
    }
  }
  // The reported sigma covers the truth as one standard deviation should.
  const double coverage = static_cast<double>(covered) / counted;
  EXPECT_GT(coverage, 0.60) << coverage;
  EXPECT_LT(coverage, 0.76) << coverage;
}

}  // namespace
}  // namespace velor::testing
