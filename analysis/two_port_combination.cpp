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

void CombinePorts(const AnalysisResults& results, AnalysisWork& work) {
  const float QL1 = results.QL[1];
  const float QL2 = results.QL[2];
  const float DQL1 = results.DQL[1];
  const float DQL2 = results.DQL[2];
  const float K1 = results.K[1];
  const float K2 = results.K[2];
  const float DK1 = results.DK[1];
  const float DK2 = results.DK[2];

  const float DQL1_2 = DQL1 * DQL1;
  const float DQL2_2 = DQL2 * DQL2;
  const float QLAV = (DQL1_2 * QL2 + DQL2_2 * QL1) / (DQL2_2 + DQL1_2);
  const float WQL1 = 1.0F / (DQL1 * DQL1);
  const float WQL2 = 1.0F / (DQL2 * DQL2);
  const float spread2 = QL2 - QLAV;
  const float spread1 = QL1 - QLAV;
  const float DQLAV =
      std::sqrt((spread2 * spread2 * WQL2 + spread1 * spread1 * WQL1) / (WQL2 + WQL1));

  const float D1 = 1.0F - K2 * K1;
  const float D4 = (D1 * D1) * (D1 * D1);
  const float K1p1_2 = (K1 + 1.0F) * (K1 + 1.0F);
  const float K2p1_2 = (K2 + 1.0F) * (K2 + 1.0F);
  const float DK1_2 = DK1 * DK1;
  const float DK2_2 = DK2 * DK2;
  const float VK1 = K2p1_2 * DK1_2 / D4 + K1p1_2 * (K1 * K1) * DK2_2 / D4;
  const float VK2 = K2p1_2 * (K2 * K2) * DK1_2 / D4 + K1p1_2 * DK2_2 / D4;
  const float K1C = (K2 + 1.0F) * K1 / D1;
  const float K2C = (K1 + 1.0F) * K2 / D1;

  const float sum = K2C + K1C + 1.0F;
  work.QLAV = QLAV;
  work.DQLAV = DQLAV;
  work.K1C = K1C;
  work.K2C = K2C;
  work.DK1C = std::sqrt(VK1);
  work.DK2C = std::sqrt(VK2);
  work.Q0AV = (K1C + 1.0F + K2C) * QLAV;
  work.DQ0AV = std::sqrt((VK2 + VK1) * (QLAV * QLAV) + (DQLAV * DQLAV) * (sum * sum));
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
  const std::vector<ResultWarning> warnings = NonPhysicalAverageWarnings(ctx.results, work);
  // Broken between words: a text-window line holds 79 columns.
  for (const ResultWarning& warning : warnings) SayWrapped(window, warning.text);
  if (ctx.OUTPUTLEVEL >= 2) {
    report::WriteWeightedAverages(ctx.report, work);
    WriteResultWarnings(ctx.report, warnings);
  }
}

}  // namespace velor
