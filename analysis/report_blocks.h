#pragma once

// The blocks of the results report, each line through the formatted or the
// free-form writer. Callers decide when a block is due (report level, point
// of the analysis); these functions only lay the lines out.

#include <cstdint>
#include <vector>

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "analysis/fit_failure.h"
#include "analysis/port_warnings.h"
#include "input/measurement_set.h"
#include "input/run_settings.h"
#include "text/line_sink.h"
#include "text/value.h"

namespace velor::report {

// Banner, date and time, resonator type with data files and plot numbers,
// and the Rc line for input type 2.
void WriteHeader(text::LineSink& out, const AnalysisWork& work, const RunSettings& settings,
                 const MeasurementData& data);

// "**************** PORT n ANALYSIS" and the number of points.
void WritePortHeading(text::LineSink& out, std::int32_t iport, std::int32_t npoints);

// Input data table: heading, then one row per point.
void WriteInputDataHeading(text::LineSink& out);
void WriteInputDataRow(text::LineSink& out, std::int32_t i, Complex64 z, Complex64 w);

// Intermediate results table: heading, then one row per point.
void WriteIntermediateHeading(text::LineSink& out);
void WriteIntermediateRow(text::LineSink& out, std::int32_t i, float p, double p_eps2);

void WriteScatterSums(text::LineSink& out, float S2, float SUMW2);

// The coefficients A(1..3) with their error radii.
void WriteFittingResults(text::LineSink& out, const std::array<Complex32, 4>& A,
                         const std::array<float, 4>& ERAD);

// Q circle centre and diameter, and the loss circle diameter when lossy.
void WriteCircleLines(text::LineSink& out, Complex32 QCEN, float DQC, bool lossy, float DLOSS);

// Data fitting check: heading, one row per point, the largest error.
void WriteFitCheckHeading(text::LineSink& out);
void WriteFitCheckRow(text::LineSink& out, std::int32_t i, Complex32 WC, Complex32 W, float error);
void WriteFitCheckMaximum(text::LineSink& out, float EMAX, std::int32_t IMAX);

// Coupling class, the warnings' report lines, QL, Q0, K, KS and FL of one port.
void WritePortResults(text::LineSink& out, const AnalysisResults& results, std::int32_t iport,
                      const FixedText<3>& FUNIT, const std::vector<PortWarning>& warnings);

// The weighted averages of a two-port resonator.
void WriteWeightedAverages(text::LineSink& out, const AnalysisWork& work);

// One line saying why a port could not be fitted, in place of its results.
void WriteFitFailure(text::LineSink& out, FitFailure failure);

}  // namespace velor::report
