/*
 * Puts results that are not finite or not physical into words, naming each value with its likely
 * cause. The port function tests Rc, then QL, then K, and last a Q0 and error bounds not yet
 * accounted for, so that a bad Q0 is told with the value it follows from. The averages function
 * does the same for a two-port set, where a coupling product of 1 or more takes precedence as the
 * cause. Both return lists, empty for ordinary results, which WriteResultWarnings prints.
 */
#include "analysis/result_warnings.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace velor {
namespace {

// The shortest text that reads back as the value: "-896.3421", "Infinity".
std::string ValueText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char digits[32];
  // The shortest form of a float fits easily in 32 characters, so the error code is not tested.
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, end);
}

std::string Named(std::string_view name, float value) {
  return std::string(name) + " = " + ValueText(value);
}

// "DQL = NaN, DK = Infinity" of the values that are not finite.
std::string NotFinite(std::initializer_list<std::pair<std::string_view, float>> values) {
  // Stays empty when every value is finite, which the callers take as nothing to warn about.
  std::string text;
  for (const auto& [name, value] : values) {
    if (std::isfinite(value)) continue;
    if (!text.empty()) text += ", ";
    text += Named(name, value);
  }
  return text;
}

// Zero fails too, as do NaN and either infinity.
bool Physical(float q) { return std::isfinite(q) && q > 0.0F; }

}  // namespace

std::vector<ResultWarning> NonPhysicalPortWarnings(const AnalysisResults& results, int iport,
                                                   const RunSettings& settings) {
  const float QL = results.QL[iport];
  const float Q0 = results.Q0[iport];
  const float K = results.K[iport];
  std::vector<ResultWarning> warnings;
  const bool impedance = settings.INPUTTYPE == 2 || settings.INPUTTYPE == 3;
  // Written as a negated test so that a NaN Rc is caught along with zero and negative ones.
  if (impedance && !(std::isfinite(settings.RC) && settings.RC > 0.0F)) {
    warnings.push_back({"WARNING: " + Named("Rc", settings.RC) +
                            " is not a positive impedance: the converted S11 and every result "
                            "mean nothing",
                        "WARNING: Rc <= 0: the results mean nothing"});
  }
  // Q0 = (K + 1) QL: a bad Q0 is named with the QL or K it comes from.
  std::string q0_follows = Physical(Q0) ? "" : ", so " + Named("Q0", Q0);
  // The first warning given through here carries the Q0 clause and clears it, so Q0 is named once.
  // QL = -500 with K = 1 reads "QL = -500 is negative, so Q0 = -1000", and a later K warning
  // leaves Q0 out.
  auto warn = [&](std::string value, std::string_view cause, std::string plot_text) {
    warnings.push_back(
        {"WARNING: " + value + q0_follows + ": " + std::string(cause), "WARNING: " + plot_text});
    q0_follows.clear();
  };

  // Comes before the sign test, which would otherwise report a QL of -Infinity as data turning
  // anticlockwise.
  if (std::isnan(QL) || std::isinf(QL)) {
    warn(Named("QL", QL), "the fit found no resonance in the data",
         "QL = " + ValueText(QL) + ": no resonance found");
  } else if (QL < 0.0F) {
    warn(Named("QL", QL) + " is negative",
         "the data turn anticlockwise with frequency (Im(S11) of the wrong sign?)",
         "QL < 0: data turn anticlockwise (Im sign?)");
  } else if (QL == 0.0F) {
    warn(Named("QL", QL), "the data show no resonance", "QL = 0: no resonance in the data");
  }
  // Only +Infinity means a circle reaching the edge; -Infinity goes with NaN in the next branch,
  // ahead of the test for negative K.
  if (std::isinf(K) && K > 0.0F) {
    warn(Named("K", K), "the Q circle reaches the chart's edge, no loss seen",
         "K infinite: circle at chart edge, no loss");
  } else if (std::isnan(K) || std::isinf(K)) {
    warn(Named("K", K), "the coupling is undefined for this Q circle",
         "K = " + ValueText(K) + ": undefined for this circle");
  } else if (K < 0.0F) {
    warn(Named("K", K) + " is negative", "the Q circle crosses the chart's edge",
         "K < 0: the Q circle crosses the chart's edge");
  }
  // Reached with the clause unused only if neither QL nor K was at fault: the product itself left
  // the float range, as with QL = 1e20 and K = 1e20.
  if (!Physical(Q0) && !q0_follows.empty()) {
    warnings.push_back({"WARNING: " + Named("Q0", Q0) + ": beyond the range of the numbers",
                        "WARNING: Q0 = " + ValueText(Q0) + ": beyond the number range"});
  }
  const std::string bounds = NotFinite(
      {{"DQL", results.DQL[iport]}, {"DQ0", results.DQ0[iport]}, {"DK", results.DK[iport]}});
  if (!bounds.empty()) {
    warnings.push_back(
        {"WARNING: " + bounds + ": the error estimate failed", "WARNING: error bounds not finite"});
  }
  return warnings;
}

std::vector<ResultWarning> NonPhysicalAverageWarnings(const AnalysisResults& results,
                                                      const AnalysisWork& work) {
  std::vector<ResultWarning> warnings;
  // The plot text is left empty, so these warnings have words for the report line only.
  auto warn = [&](std::string text) { warnings.push_back({"WARNING: " + text, ""}); };
  const float product = results.K[1] * results.K[2];
  // A NaN product fails this test and the product < 1 test below, so it shows up only through
  // averages that are not finite.
  if (product >= 1.0F) {
    warn(Named("K1*K2", product) +
         " is 1 or more: the two couplings cannot both hold, and the averages mean nothing");
  }
  const std::string averages = NotFinite({{"QL", work.QLAV},
                                          {"DQL", work.DQLAV},
                                          {"Q0", work.Q0AV},
                                          {"DQ0", work.DQ0AV},
                                          {"K1", work.K1C},
                                          {"DK1", work.DK1C},
                                          {"K2", work.K2C},
                                          {"DK2", work.DK2C}});
  if (!averages.empty()) {
    const bool bounds_zero = results.DQL[1] == 0.0F && results.DQL[2] == 0.0F;
    // The cause is the first that applies: the couplings already warned about, then zero QL bounds
    // at both ports, then the ports' results in general.
    warn("weighted averages " + averages + ": " +
         (product >= 1.0F ? "from the couplings above"
          : bounds_zero   ? "both ports' QL bounds are zero"
                          : "from the ports' results"));
  } else if (product < 1.0F && (work.Q0AV < 0.0F || work.K1C < 0.0F || work.K2C < 0.0F)) {
    // All three values are printed even if one alone is negative. With a product of 1 or more this
    // is skipped, as the first warning already rejects the averages.
    warn("weighted averages " + Named("Q0", work.Q0AV) + ", " + Named("K1", work.K1C) + ", " +
         Named("K2", work.K2C) + ": negative, from the ports' results");
  }
  return warnings;
}

void WriteResultWarnings(text::LineSink& out, const std::vector<ResultWarning>& warnings,
                         std::string_view prefix, bool after_empty_line) {
  if (warnings.empty()) return;
  if (!after_empty_line) out.WriteLine("");
  for (const ResultWarning& warning : warnings) out.WriteLine(std::string(prefix) + warning.text);
}

}  // namespace velor
