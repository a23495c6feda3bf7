#include "analysis/readings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>

#include "analysis/refined_fit.h"
#include "analysis/verdict.h"

namespace velor {
namespace {

std::string Describe(const PortReading& r) {
  std::string text;
  auto add = [&text](std::string_view part) {
    if (!text.empty()) text += ", ";
    text += part;
  };
  if (r.band) add("FIT BAND");
  if (r.refined) {
    add(r.line_length   ? "REFINED FIT WITH LINE LENGTH"
        : r.delay_given ? "REFINED FIT WITH A KNOWN DELAY"
                        : "REFINED FIT");
  }
  if (r.line_loss) add("LINE LOSS");
  if (text.empty()) add("CLASSIC FIT");
  return text;
}

// The classic values of port iport, as the reading's until it reads its own.
void KeepClassicValues(const AnalysisResults& results, int iport, PortReading& reading) {
  reading.FL = results.FL[iport];
  reading.QL = results.QL[iport];
  reading.Q0 = results.Q0[iport];
  reading.K = results.K[iport];
  reading.KS = results.KS[iport];
}

}  // namespace

double LossyWeight(double sigmas) {
  if (!(sigmas > kLossyThresholdSigmas)) return 0.0;  // NaN too: a point without a spread
  return std::clamp((sigmas - kLossyThresholdSigmas) / kLossyBlendSigmas, 0.0, 1.0);
}

ReadModel ClassicModel(const AnalysisContext& ctx) {
  ReadModel read;
  read.model =
      CircleFromCoefficients(ctx.results.A[1], ctx.results.A[2], ctx.results.A[3], ctx.work.F0);
  read.choice.lossy_weight = ctx.results.LOSSY == 1 ? 1.0 : 0.0;
  return read;
}

ReadModel ApplyReadings(AnalysisContext& ctx, const FitOptions& options, const FitBand& band) {
  AnalysisResults& results = ctx.results;
  AnalysisWork& work = ctx.work;
  const int iport = work.iport;
  PortReading reading;
  reading.used = true;
  KeepClassicValues(results, iport, reading);
  if (options.fit_band > 0.0) {
    reading.band = true;
    reading.band_width = options.fit_band;
    reading.band_points = band.points;
    reading.band_passes = band.passes;
  }

  ReadModel read = ClassicModel(ctx);
  // A known delay is held in the refined fit: the line's phase slope in the
  // model's normalised frequency, -pi tau fref. It turns the circle about
  // the resonance, where the classic circle it starts from is right.
  const bool line_length = (options.line_length || options.background) && !options.KnownDelay();
  const bool refine = options.refine || options.line_length || options.statistical_uncertainty ||
                      options.background || options.KnownDelay();
  std::optional<RefinedFit> fit;
  if (refine) {
    const auto n = static_cast<std::size_t>(results.N);
    CircleModel start = read.model;
    if (options.KnownDelay()) start.tau = -std::numbers::pi * options.delay * start.fref;
    fit = RefineCircle(std::span<const double>(work.F.data() + 1, n),
                       std::span<const std::complex<double>>(work.full_values.data() + 1, n), start,
                       line_length);
    reading.refine_failed = !fit;
  }
  if (fit) {
    read.model = fit->model;
    read.parameters = fit->parameters;
    if (fit->residual > 0.0) {
      read.normal_inverse = fit->covariance / (fit->residual * fit->residual);
    }
    reading.refined = true;
    reading.residual = fit->residual;
    reading.line_length = line_length;
    reading.delay_given = options.KnownDelay();
    if (line_length || reading.delay_given) reading.phase_slope = read.model.PhaseSlopePerUnit();
    // Lossless or lossy: lossy only when the detuned point lies inside the
    // chart's edge by more than the threshold's standard deviations, the
    // lossy reading's weight growing from there.
    const double magnitude = std::abs(read.model.SD);
    const Eigen::Vector2d direction(read.model.SD.real() / magnitude,
                                    read.model.SD.imag() / magnitude);
    const double sigma =
        std::sqrt(direction.dot(fit->covariance.topLeftCorner<2, 2>() * direction));
    reading.edge_distance_sigmas = (1.0 - magnitude) / sigma;
    read.choice.lossy_weight = LossyWeight(reading.edge_distance_sigmas);
    reading.lossy_weight = read.choice.lossy_weight;
    results.LOSSY = read.choice.lossy_weight > 0.0 ? 1 : 0;
  }
  if (options.line_loss) {
    read.choice.line_loss = true;
    reading.line_loss = true;
    reading.line_loss_db = 20.0 * std::log10(std::abs(read.model.SD));
    results.LOSSY = 0;
  }
  if (fit || options.line_loss) {
    // A refined fit's values with their second-order bias taken off: that of
    // the parameters, then that of the values' curvature in them.
    const ReadingValues values =
        fit ? ValuesLessCurvatureBias(MovedBy(read.model, -fit->bias), fit->covariance,
                                      fit->parameters, read.choice)
            : ValuesOf(read.model, read.choice);
    if (fit) {
      reading.FL = values.FL;
      reading.QL = values.QL;
    }
    reading.K = values.K;
    reading.KS = values.KS;
    reading.Q0 = fit ? values.Q0 : (1.0 + values.K) * reading.QL;
    results.FL[iport] = static_cast<float>(reading.FL);
    results.QL[iport] = static_cast<float>(reading.QL);
    results.K[iport] = static_cast<float>(reading.K);
    results.KS[iport] = static_cast<float>(reading.KS);
    results.Q0[iport] = static_cast<float>(reading.Q0);
  }
  // Every reading carries its own standard uncertainties: the refined fit's
  // from its covariance, a classic circle's (a fit band, the line's loss)
  // from the covariance its points give at the noise they show.
  const auto n = static_cast<std::size_t>(results.N);
  const std::span<const double> f(work.F.data() + 1, n);
  const std::span<const std::complex<double>> w(work.full_values.data() + 1, n);
  const std::optional<Eigen::Matrix<double, 7, 7>> covariance =
      fit ? std::optional(fit->covariance)
          : ModelCovariance(f, w, read.model, false, NoiseLevel(f, w));
  if (covariance) {
    const ReadingSigmas s = SigmasOf(read.model, *covariance, read.parameters, read.choice);
    reading.statistical = true;
    reading.sigma_FL = s.FL;
    reading.sigma_QL = s.QL;
    reading.sigma_K = s.K;
    reading.sigma_Q0 = s.Q0;
  }
  reading.description = Describe(reading);
  reading.circle_detuned = read.model.SD;
  reading.circle_diameter = read.model.B;
  results.reading[iport] = std::move(reading);
  return read;
}

}  // namespace velor
