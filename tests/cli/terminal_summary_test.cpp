// The results summary for a terminal: what a port that could not be fitted
// and a reading beyond the classic fit show.

#include "cli/terminal_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/results_record.h"

namespace velor {
namespace {

// The expected text comes from the records alone, so a source that yields an empty trace is
// enough.
const TraceSource kNoTrace = [] { return PortTrace{}; };

TEST(TerminalSummary, AFailedFitSaysWhyAndAReadingGivesItsOwnValues) {
  TerminalSummary summary(nullptr);
  PortRecord failed;
  failed.port = 1;
  failed.file = "/m/a.s1p";
  failed.plot_number = 10;
  failed.fit_failure = "NOT ENOUGH DATA POINTS FOR THE FIT";
  summary.PortAnalysed(failed, kNoTrace);

  PortRecord refined;
  refined.port = 2;
  refined.file = "/m/b.s2p";
  refined.frequency_unit = "GHZ";
  refined.result = {.QL = 1000.0F,
                    .DQL = 2.0F,
                    .Q0 = 1500.0F,
                    .DQ0 = 3.0F,
                    .K = 0.5F,
                    .DK = 0.001F,
                    .KS = 0.0F,
                    .FL = 9.5F};
  // With the reading in use, QL, Q0, K and FL come from it and not from the classic result: QL
  // shows 1234.6, not 1000.0. The +- columns still come from DQL, DQ0 and DK of the result.
  refined.reading.used = true;
  refined.reading.description = "REFINED FIT";
  refined.reading.QL = 1234.56;
  refined.reading.Q0 = 1851.84;
  refined.reading.K = 0.5;
  refined.reading.FL = 9.5000001;
  // The warning goes in with S11 and must come out with S22, because the record is for port 2.
  refined.warnings = {"WARNING: ABS(S11) =   1.000024 (>1.0 !)"};
  summary.PortAnalysed(refined, kNoTrace);

  // Single precision steps by about 1e-6 near 9.5, so the last digit of 9.50000010E+00 shows that
  // FL keeps double precision.
  EXPECT_EQ(summary.text(),
            "\nvelor: port 1 of /m/a.s1p (plot 10)\n"
            "  no results: NOT ENOUGH DATA POINTS FOR THE FIT\n"
            "\nvelor: port 2 of /m/b.s2p\n"
            "  QL =      1234.6 +-        2.0\n"
            "  Q0 =      1851.8 +-        3.0\n"
            "   K =    0.500000 +-   0.001000\n"
            "  FL =  9.50000010E+00  GHZ\n"
            "  READING USED: REFINED FIT\n"
            "  WARNING: ABS(S22) =   1.000024 (>1.0 !)\n");
}

}  // namespace
}  // namespace velor
