/*
 * Hands a port number to SMCH with the references held since construction.
 */
#include "plot/smith_chart_plotter.h"

#include "plot/smith_chart.h"

namespace velor {

void SmithChartPlotter::PlotPort(int iport) { SMCH(iport, platform_, settings_, data_, results_); }

}  // namespace velor
