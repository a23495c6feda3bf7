/*
 * Judges whether a fitted resonance can be relied on and puts each doubt into a warning with a
 * remedy. Verdict first places the resonance within the sweep, then estimates the noise from the
 * data alone and measures the residuals, the classic fit's bias and the uncertainty of the Q
 * values against it. NoiseLevel uses no model, so a model that fits badly cannot raise the noise
 * it is compared with. The checks are mostly independent, and one reading can collect several
 * warnings. NameClassicScatterWarning rewords warnings made elsewhere.
 */
#include "analysis/verdict.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>

#include "analysis/coupling_findings.h"
#include "analysis/refined_fit.h"
#include "analysis/residual_structure.h"
#include "text/c_number_text.h"

namespace velor {
namespace {

using Cx = std::complex<double>;

// A complex point counts as two numbers, so 50 points and 6 parameters leave 2 * 50 - 6 = 94
// degrees of freedom. With none left the result is 0, which the caller's residual test never
// reports.
double RmsResidual(const VerdictInput& in) {
  double sum = 0.0;
  for (std::size_t i = 0; i < in.f.size(); ++i) {
    sum += std::norm(in.w[i] - in.read.model.At(in.f[i]));
  }
  const double freedom = 2.0 * static_cast<double>(in.f.size()) - in.read.parameters;
  return freedom > 0.0 ? std::sqrt(sum / freedom) : 0.0;
}

}  // namespace

// The same sentence serves the record, the report, where an empty line goes before it, and the
// window. Only the record's copy lacks the leading space.
PortWarning VerdictWarning(const std::string& reading, const std::string& what) {
  const std::string text = "WARNING (" + reading + "): " + what;
  return {PortWarningKind::kVerdict, text, {"", " " + text}, {}, " " + text};
}

double NoiseLevel(std::span<const double> f, std::span<const std::complex<double>> w) {
  std::vector<double> squares;
  squares.reserve(f.size());
  for (std::size_t i = 1; i + 1 < f.size(); ++i) {
    const double h0 = f[i] - f[i - 1];
    const double h1 = f[i + 1] - f[i];
    // Both steps must run the same way, up or down. A repeated frequency or a turn in the sweep
    // drops the triplet, since the straight-line difference below needs the middle point between
    // its neighbours.
    if (!(h0 > 0.0 && h1 > 0.0) && !(h0 < 0.0 && h1 < 0.0)) continue;
    // The second difference of a straight line is 0; for noise of standard
    // deviation s on each coordinate its variance is s^2 times `gain`.
    const Cx a = w[i - 1];
    const Cx b = w[i];
    const Cx c = w[i + 1];
    // The weights allow for unequal steps, and `gain` is the sum of their squares. With h0 = h1 =
    // 1, d = a + c - 2b and gain = 1 + 1 + 4 = 6.
    const Cx d = h1 * a + h0 * c - (h0 + h1) * b;
    const double gain = h0 * h0 + h1 * h1 + (h0 + h1) * (h0 + h1);
    squares.push_back(std::norm(d) / gain);
  }
  // Fewer than three points, or no usable triplet, gives 0, which callers must take as no
  // estimate.
  if (squares.empty()) return 0.0;
  // For an even count this is the upper of the two middle values: of 4, the third smallest.
  // nth_element puts it in place without a full sort.
  auto middle = squares.begin() + static_cast<std::ptrdiff_t>(squares.size() / 2);
  std::nth_element(squares.begin(), middle, squares.end());
  // |d|^2 / gain is s^2 times a chi-square of two degrees of freedom, whose
  // median is 2 ln 2.
  return std::sqrt(*middle / (2.0 * std::log(2.0)));
}

std::vector<PortWarning> Verdict(const VerdictInput& in) {
  std::vector<PortWarning> warnings;
  const ReadingValues values = ValuesOf(in.read.model, in.read.choice);
  const double FL = values.FL;
  const double QL = values.QL;
  // The checks below divide by QL and compare with FL. An empty list from here means that nothing
  // was judged, not that the result is sound.
  if (!std::isfinite(FL) || !std::isfinite(QL) || !(QL > 0.0) || in.f.empty()) return warnings;
  // FL = 10 and QL = 100 give 0.05. The edge test uses this distance; the point count below uses
  // twice it, 9.9 to 10.1.
  const double half_width = std::abs(FL / (2.0 * QL));

  if (FL < in.sweep_low || FL > in.sweep_high) {
    const double ends[] = {FL, in.sweep_low, in.sweep_high};
    const std::vector<std::string> t = text::DistinctGeneralTexts(ends, 4);
    warnings.push_back(VerdictWarning(
        in.reading, "THE RESONANCE (FL = " + t[0] + ") LIES OUTSIDE THE SWEEP (" + t[1] + " TO " +
                        t[2] +
                        "): RESULTS NOT RELIABLE. MEASURE A WIDER SWEEP ABOUT THE RESONANCE"));
  } else if (in.read.parameters == 6 && in.reading.find("REFINED") == std::string::npos &&
             (FL - in.sweep_low < half_width || in.sweep_high - FL < half_width)) {
    // The classic fit's weights read a resonance at the sweep's edge low; the
    // refined fit's own uncertainty says what such a sweep costs it.
    warnings.push_back(VerdictWarning(
        in.reading, "THE RESONANCE (FL = " + text::GeneralText(FL, 4) +
                        ") LIES WITHIN HALF A BANDWIDTH OF THE SWEEP'S EDGE: RESULTS NOT "
                        "RELIABLE. MEASURE A WIDER SWEEP CENTRED ON THE RESONANCE"));
  }

  int within = 0;
  for (const double f : in.f) within += std::abs(f - FL) <= 2.0 * half_width ? 1 : 0;
  if (within < kFewestBandwidthPoints) {
    warnings.push_back(VerdictWarning(
        in.reading, "ONLY " + std::to_string(within) +
                        " POINTS LIE WITHIN ONE LOADED BANDWIDTH OF FL: RESULTS NOT RELIABLE. "
                        "MEASURE MORE POINTS ACROSS THE RESONANCE (A NARROWER SWEEP), OR USE "
                        "--fit-band"));
  }

  const double noise = NoiseLevel(in.f, in.w);
  const ResidualStructure structure = ExamineResiduals(
      in.f, in.w, [&in](double f) { return in.read.model.At(f); }, noise, FL, QL);
  // A few isolated outliers do not make a model that does not fit.
  const double residual = structure.outliers > 0 ? structure.trimmed_residual : RmsResidual(in);
  // Both limits must be passed. Noise of 1e-4 with a residual of 1e-3 is ten times the noise but
  // under the floor, so a very quiet sweep raises no warning here.
  if (residual > kResidualFloor && residual > kResidualToNoiseLimit * noise) {
    warnings.push_back(VerdictWarning(
        in.reading, "THE RESIDUALS (" + text::GeneralText(residual, 4) + ") ARE " +
                        text::GeneralText(residual / noise, 4) + " TIMES THE NOISE (" +
                        text::GeneralText(noise, 4) +
                        "): THE MODEL DOES NOT FIT (AN UNCORRECTED LINE LENGTH, A SECOND "
                        "RESONANCE OR A BACKGROUND?). TRY --line-length, OR --fit-band"));
  } else if (structure.pattern != ResidualPattern::kNone) {
    // Reached only if the residuals passed the size test: a pattern can show in residuals that are
    // small. A seven-parameter reading is not advised to add --background.
    warnings.push_back(VerdictWarning(
        in.reading,
        ResidualPatternWarning(structure, in.read.parameters == 7 ? "" : "--background")));
  }

  // The classic fit's weights read QL and Q0 low by about
  // kClassicBiasPerNoise (noise / diameter)^2.
  const double diameter = std::abs(in.read.model.B);
  // Noise of 0.01 on a diameter of 0.2 gives 22 * 0.0025 = 0.055, just above the 0.05 limit, and
  // the warning says 5.5 %.
  const double classic_bias = kClassicBiasPerNoise * (noise / diameter) * (noise / diameter);
  if (in.read.parameters == 6 && in.reading.find("REFINED") == std::string::npos &&
      classic_bias > kLargestRelativeSigma) {
    warnings.push_back(VerdictWarning(
        in.reading, "AT THIS NOISE (" + text::GeneralText(noise, 4) +
                        ") ON A Q CIRCLE OF DIAMETER " + text::GeneralText(diameter, 4) +
                        " THE CLASSIC FIT READS QL AND Q0 LOW BY ABOUT " +
                        text::GeneralText(100.0 * classic_bias, 4) + " %. USE --refine"));
  }

  if (noise > 0.0) {
    // A reading that brings its own inverse normal matrix only needs it scaled by the noise
    // variance; for the others the covariance is worked out from the points and the model.
    const auto covariance =
        in.read.normal_inverse
            ? std::optional<Eigen::Matrix<double, 7, 7>>(noise * noise * *in.read.normal_inverse)
            : ModelCovariance(in.f, in.w, in.read.model, in.read.parameters == 7, noise);
    // Without a covariance the uncertainty goes unjudged and no warning is given.
    if (covariance) {
      const ReadingSigmas s =
          SigmasOf(in.read.model, *covariance, in.read.parameters, in.read.choice);
      const double rQL = s.QL / QL;
      // Q0 is taken by magnitude because it may be negative; QL was found positive above.
      const double rQ0 = s.Q0 / std::abs(values.Q0);
      if (rQL > kLargestRelativeSigma || rQ0 > kLargestRelativeSigma) {
        warnings.push_back(
            VerdictWarning(in.reading, UncertainQFinding(in.read, values.K, noise, rQL, rQ0)));
      }
    }
  }
  // This hint rests on the reading alone, so it stands outside the noise test.
  if (const auto hint = UncalibratedLineHint(in.read)) {
    warnings.push_back(VerdictWarning(in.reading, *hint));
  }
  return warnings;
}

void NameClassicScatterWarning(std::vector<PortWarning>& warnings) {
  constexpr std::string_view kAboveOne = "WARNING: ABS(S11)";
  for (PortWarning& w : warnings) {
    if (w.kind == PortWarningKind::kDataScatter) {
      w.text = "CLASSIC FIT " + w.text;
      for (std::string& line : w.report_lines) {
        // Matched as a whole line, so the wording and leading space must stay the same as where
        // the warning is made.
        if (line == " RESULTS ARE NOT RELIABLE") line = " CLASSIC FIT RESULTS ARE NOT RELIABLE";
      }
    } else if (w.kind == PortWarningKind::kReflectionAboveOne) {
      // "WARNING: ABS(S11) = ..." becomes "WARNING (CLASSIC FIT): ABS(S11) = ...".
      for (std::string* line :
           {&w.text, w.report_lines.empty() ? nullptr : &w.report_lines.back()}) {
        // Position 7 is just after "WARNING". Once the name is in, the line no longer starts with
        // kAboveOne, so a second call leaves it alone.
        if (line != nullptr && line->starts_with(kAboveOne)) line->insert(7, " (CLASSIC FIT)");
      }
    }
  }
}

}  // namespace velor
