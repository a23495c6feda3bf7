#include "analysis/readings.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "analysis/circle_model.h"
#include "analysis/coupling_reading.h"
#include "analysis/refined_fit.h"

namespace velor {
namespace {

struct Derived {
  double FL = 0.0;
  double QL = 0.0;
  double K = 0.0;
  double Q0 = 0.0;
};

Derived DeriveFrom(const CircleModel& model, CouplingRule rule) {
  const double QL = model.LoadedQ();
  const CouplingReading coupling = ReadCoupling(model.SD, model.B, QL, rule);
  return {model.LoadedFrequency(), QL, coupling.K, coupling.Q0};
}

// The model with parameter k (in the covariance's order) moved by h.
CircleModel Moved(CircleModel m, int k, double h) {
  switch (k) {
    case 0:
      m.SD += std::complex<double>(h, 0.0);
      break;
    case 1:
      m.SD += std::complex<double>(0.0, h);
      break;
    case 2:
      m.B += std::complex<double>(h, 0.0);
      break;
    case 3:
      m.B += std::complex<double>(0.0, h);
      break;
    case 4:
      m.g += h;
      break;
    case 5:
      m.u0 += h;
      break;
    default:
      m.tau += h;
      break;
  }
  return m;
}

// Standard uncertainties of FL, QL, K and Q0 from the fit's covariance,
// through central differences of the derived values.
void PropagateUncertainty(const RefinedFit& fit, CouplingRule rule, PortReading& reading) {
  std::array<std::array<double, 7>, 4> gradient{};
  for (int k = 0; k < fit.parameters; ++k) {
    const double sigma = std::sqrt(fit.covariance(k, k));
    if (!(sigma > 0.0)) continue;
    const double h = 1e-3 * sigma;
    const Derived up = DeriveFrom(Moved(fit.model, k, h), rule);
    const Derived down = DeriveFrom(Moved(fit.model, k, -h), rule);
    gradient[0][k] = (up.FL - down.FL) / (2.0 * h);
    gradient[1][k] = (up.QL - down.QL) / (2.0 * h);
    gradient[2][k] = (up.K - down.K) / (2.0 * h);
    gradient[3][k] = (up.Q0 - down.Q0) / (2.0 * h);
  }
  std::array<double, 4> sigma{};
  for (int v = 0; v < 4; ++v) {
    double variance = 0.0;
    for (int a = 0; a < fit.parameters; ++a) {
      for (int b = 0; b < fit.parameters; ++b) {
        variance += gradient[v][a] * fit.covariance(a, b) * gradient[v][b];
      }
    }
    sigma[v] = std::sqrt(std::max(variance, 0.0));
  }
  reading.statistical = true;
  reading.sigma_FL = sigma[0];
  reading.sigma_QL = sigma[1];
  reading.sigma_K = sigma[2];
  reading.sigma_Q0 = sigma[3];
}

std::string Describe(const PortReading& r) {
  std::string text;
  auto add = [&text](std::string_view part) {
    if (!text.empty()) text += ", ";
    text += part;
  };
  if (r.band) add("FIT BAND");
  if (r.refined) add(r.line_length ? "REFINED FIT WITH LINE LENGTH" : "REFINED FIT");
  if (r.line_loss) add("LINE LOSS");
  if (text.empty()) add("CLASSIC FIT");
  return text;
}

}  // namespace

void ApplyReadings(AnalysisContext& ctx, const FitOptions& options, const FitBand& band) {
  AnalysisResults& results = ctx.results;
  AnalysisWork& work = ctx.work;
  const int iport = work.iport;
  PortReading reading;
  reading.used = true;
  if (options.fit_band > 0.0) {
    reading.band = true;
    reading.band_width = options.fit_band;
    reading.band_points = band.points;
    reading.band_passes = band.passes;
  }

  CircleModel model = CircleFromCoefficients(results.A[1], results.A[2], results.A[3], work.F0);
  double QL = results.QL[iport];
  const bool refine = options.refine || options.line_length || options.statistical_uncertainty;
  std::optional<RefinedFit> fit;
  if (refine) {
    const auto n = static_cast<std::size_t>(results.N);
    fit = RefineCircle(std::span<const double>(work.F.data() + 1, n),
                       std::span<const Complex32>(results.W.data() + 1, n), model,
                       options.line_length);
    reading.refine_failed = !fit;
  }
  if (fit) {
    model = fit->model;
    QL = model.LoadedQ();
    reading.refined = true;
    reading.residual = fit->residual;
    reading.line_length = options.line_length;
    if (options.line_length) reading.phase_slope = model.PhaseSlopePerUnit();
    results.QL[iport] = static_cast<float>(QL);
    results.FL[iport] = static_cast<float>(model.LoadedFrequency());
  }

  // The coupling class as the classic reading decides it, from the refined
  // circle when there is one: lossless when the detuned point cannot be told
  // apart from the chart's edge.
  bool lossy = results.LOSSY == 1;
  if (fit) {
    const double magnitude = std::abs(model.SD);
    const Eigen::Vector2d direction(model.SD.real() / magnitude, model.SD.imag() / magnitude);
    const double sigma =
        std::sqrt(direction.dot(fit->covariance.topLeftCorner<2, 2>() * direction));
    lossy = !(magnitude + sigma > 1.0);
  }
  CouplingRule rule = lossy ? CouplingRule::kLossy : CouplingRule::kLossless;
  if (options.line_loss) rule = CouplingRule::kLineLoss;
  if (fit) results.LOSSY = lossy ? 1 : 0;
  if (fit || options.line_loss) {
    const CouplingReading coupling = ReadCoupling(model.SD, model.B, QL, rule);
    results.K[iport] = static_cast<float>(coupling.K);
    results.KS[iport] = static_cast<float>(coupling.KS);
    results.Q0[iport] = static_cast<float>(coupling.Q0);
  }
  if (options.line_loss) {
    reading.line_loss = true;
    reading.line_loss_db = 20.0 * std::log10(std::abs(model.SD));
    results.LOSSY = 0;
  }
  if (fit && options.statistical_uncertainty) PropagateUncertainty(*fit, rule, reading);
  reading.description = Describe(reading);
  results.reading[iport] = std::move(reading);
}

}  // namespace velor
