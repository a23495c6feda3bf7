/*
 * Averages the loaded Q of two ports by their error bounds and turns the two couplings into those
 * that hold with both ports loading the resonator, from which the unloaded Q follows. One template
 * does the arithmetic for both callers: CombinePorts keeps the outcome in the work record,
 * CombineReadings returns it. WriteAverages prints what the work record holds, so CombinePorts has
 * to run before it.
 */
#include "analysis/two_port_combination.h"

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/report_blocks.h"
#include "analysis/result_warnings.h"
#include "input/refusal_text.h"
#include "text/free_form.h"

namespace velor {

namespace {

// The combination's formulas in the precision T: single for the classic
// averages (the operations in their classic order, so the same bits), double
// for those of a reading.
template <typename T>
ReadingAverages Combine(T QL1, T QL2, T DQL1, T DQL2, T K1, T K2, T DK1, T DK2,
                        AnalysisWork* work) {
  const T one = 1;
  const T DQL1_2 = DQL1 * DQL1;
  const T DQL2_2 = DQL2 * DQL2;
  // Multiplying each QL by the other port's squared bound is the same as weighting by 1 / DQL^2.
  // QL of 100 +- 1 and 110 +- 2 give (1 * 110 + 4 * 100) / 5 = 102.
  const T QLAV = (DQL1_2 * QL2 + DQL2_2 * QL1) / (DQL2_2 + DQL1_2);
  const T WQL1 = one / (DQL1 * DQL1);
  const T WQL2 = one / (DQL2 * DQL2);
  const T spread2 = QL2 - QLAV;
  const T spread1 = QL1 - QLAV;
  // The error is the weighted scatter of the two values about their mean; the bounds enter only as
  // weights. The example above gives sqrt((64 / 4 + 4) / 1.25) = 4, and two equal QLs give 0.
  const T DQLAV = std::sqrt((spread2 * spread2 * WQL2 + spread1 * spread1 * WQL1) / (WQL2 + WQL1));

  // K1 = K2 = 0.5 gives D1 = 0.75, K1C = K2C = 1 and Q0AV = 3 QLAV. D1 nears 0 as K1 K2 nears 1,
  // and the couplings and their errors grow without bound.
  const T D1 = one - K2 * K1;
  const T D4 = (D1 * D1) * (D1 * D1);
  const T K1p1_2 = (K1 + one) * (K1 + one);
  const T K2p1_2 = (K2 + one) * (K2 + one);
  const T DK1_2 = DK1 * DK1;
  const T DK2_2 = DK2 * DK2;
  // Squared partial derivatives times squared bounds: dK1C/dK1 = (K2 + 1) / D1^2 and dK1C/dK2 = K1
  // (K1 + 1) / D1^2, hence D1 to the fourth power. VK1 and VK2 stay variances until their roots
  // are taken below.
  const T VK1 = K2p1_2 * DK1_2 / D4 + K1p1_2 * (K1 * K1) * DK2_2 / D4;
  const T VK2 = K2p1_2 * (K2 * K2) * DK1_2 / D4 + K1p1_2 * DK2_2 / D4;
  const T K1C = (K2 + one) * K1 / D1;
  const T K2C = (K1 + one) * K2 / D1;

  const T sum = K2C + K1C + one;
  // These are the terms of `sum` in another order. In single precision the order can change the
  // last bit, so putting `sum` here could alter the classic result.
  const T Q0AV = (K1C + one + K2C) * QLAV;
  const T DQ0AV = std::sqrt((VK2 + VK1) * (QLAV * QLAV) + (DQLAV * DQLAV) * (sum * sum));
  if (work != nullptr) {
    work->QLAV = static_cast<float>(QLAV);
    work->DQLAV = static_cast<float>(DQLAV);
    work->K1C = static_cast<float>(K1C);
    work->K2C = static_cast<float>(K2C);
    work->DK1C = static_cast<float>(std::sqrt(VK1));
    work->DK2C = static_cast<float>(std::sqrt(VK2));
    work->Q0AV = static_cast<float>(Q0AV);
    work->DQ0AV = static_cast<float>(DQ0AV);
  }
  return {true, QLAV, DQLAV, Q0AV, DQ0AV, K1C, std::sqrt(VK1), K2C, std::sqrt(VK2)};
}

}  // namespace

void CombinePorts(const AnalysisResults& results, AnalysisWork& work) {
  Combine(results.QL[1], results.QL[2], results.DQL[1], results.DQL[2], results.K[1], results.K[2],
          results.DK[1], results.DK[2], &work);
}

ReadingAverages CombineReadings(const AnalysisResults& results) {
  const PortReading& r1 = results.reading[1];
  const PortReading& r2 = results.reading[2];
  // One port's reading alone gives no average. The null work record below keeps the classic
  // averages from being overwritten.
  if (!r1.used || !r2.used) return {};
  // The readings' QL and K; the error bounds are the classic ones.
  return Combine<double>(r1.QL, r2.QL, results.DQL[1], results.DQL[2], r1.K, r2.K, results.DK[1],
                         results.DK[2], nullptr);
}

void WriteAverages(AnalysisContext& ctx) {
  const AnalysisWork& work = ctx.work;
  const std::string_view plus_minus = "  +- ";
  text::LineSink& window = ctx.window;
  text::WriteFreeForm(window, std::span<const text::Value>());
  text::WriteFreeForm(
      window, {std::string_view("QL WEIGHTED AVERAGE= "), work.QLAV, plus_minus, work.DQLAV});
  text::WriteFreeForm(
      window, {std::string_view("Q0 WEIGHTED AVERAGE= "), work.Q0AV, plus_minus, work.DQ0AV});
  text::WriteFreeForm(window, std::span<const text::Value>());
  text::WriteFreeForm(window,
                      {std::string_view("PORT 1 COUPLING= "), work.K1C, plus_minus, work.DK1C});
  text::WriteFreeForm(window,
                      {std::string_view("PORT 2 COUPLING= "), work.K2C, plus_minus, work.DK2C});
  text::WriteFreeForm(window, std::span<const text::Value>());
  // Formed once, so that the window and the report show the same list.
  const std::vector<ResultWarning> warnings = NonPhysicalAverageWarnings(ctx.results, work);
  // Broken between words: a text-window line holds 79 columns.
  for (const ResultWarning& warning : warnings) SayWrapped(window, warning.text);
  if (ctx.OUTPUTLEVEL >= 2) {
    report::WriteWeightedAverages(ctx.report, work);
    WriteResultWarnings(ctx.report, warnings);
  }
}

}  // namespace velor
