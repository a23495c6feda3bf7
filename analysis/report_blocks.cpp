/*
 * Lays out the blocks of a results report as text in Fortran edit-descriptor style and sends them
 * to the caller's line sink. One shared table holds the parsed formats; a writing function picks
 * an entry and supplies its values in the order the descriptors consume them, so a format and its
 * argument list must change together. No position in the report is remembered between calls, so
 * headings, rows and closing lines come out in whatever order the caller asks for them. Warning
 * lines and the free-form lines of the averages bypass the table.
 */
#include "analysis/report_blocks.h"

#include <span>

#include "text/formatted_writer.h"
#include "text/free_form.h"

namespace velor::report {
namespace {

using text::Format;

// The report's formats, parsed once.
struct ReportFormats {
  // Header.
  Format banner = Format::Parse(
      "(///' **************** VELOR FOR WINDOWS ****************'"
      "/' ** Q FACTOR OF MICROWAVE RESONATORS, VERSION 1.0 **'"
      "/' ***************************************************'/)");
  // The quoted blank takes column 1, and T44 starts the time at column 44 whatever the date's
  // width. I2 pads with a blank and I2.2 with a zero, so 9:05:07 prints as " 9:05:07".
  Format date_time = Format::Parse("(' ',I2,'/',I2.2,'/',I4.4,T44,I2,':',I2.2,':',I2.2)");
  // By Fortran's rules A20 right-justifies a shorter file name and keeps only the first 20
  // characters of a longer one.
  Format one_port = Format::Parse(
      "(/' 1-PORT RESONATOR'//' PORT 1 DATA FILE = ',A20//' CORRESPONDING PLOT # ',I3)");
  Format two_port = Format::Parse(
      "(/' 2-PORT RESONATOR'//' PORT 1 DATA FILE = ',A20//' PORT 2 DATA FILE = ',A20"
      "//' CORRESPONDING PLOTS # ',I3,' AND # ',I3)");
  Format rc = Format::Parse("(/' INPUT DATA NORMALIZED TO Rc = ',F11.6)");

  // Fit.
  Format port_heading =
      Format::Parse("(//'**************** PORT ',I1,' ANALYSIS'//' NUMBER OF POINTS = ',I5)");
  Format input_heading =
      Format::Parse("(/T20,'INPUT DATA'//T6,'I',T15,'ZR(I)',T26,'ZI(I)',T38,'WR(I)',T50,'WI(I)'/)");
  // A complex value fills two D fields, real part first, so the index and two complex values use
  // I6 and all four D13.5: 6 + 4 * 13 = 58 columns.
  Format input_row = Format::Parse("(I6,4D13.5)");
  Format intermediate_heading =
      Format::Parse("(/T16,' INTERMEDIATE RESULTS'//T9,' I',T19,' P(I)',T27,' P(I)*EPS2'/)");
  Format intermediate_row = Format::Parse("(I10,2D13.5)");
  Format scatter_sums = Format::Parse("(/' S2 =',E13.5,'   SUMW2 =',E13.5)");
  Format fitting_heading = Format::Parse(
      "(/' RESULTS OF FRACTIONAL LINEAR DATA FITTING'//T17,'REAL',T31,'IMAG',T40,"
      "'   ERROR RADIUS'/)");
  // Restarted for each k; the closing / leaves an empty line after each row.
  Format fitting_rows = Format::Parse("(' A(',I1,')=',2E14.6,T42,E13.6/)");
  Format circle =
      Format::Parse("(/' Q CIRCLE CENTER      = ',2F10.6//' Q CIRCLE DIAMETER    = ',F10.6)");
  Format loss_circle = Format::Parse("(/' LOSS CIRCLE DIAMETER = ',F10.6)");

  // Data fitting check.
  Format check_heading = Format::Parse(
      "(/'     DATA FITTING CHECK'//'  I  COMP WR(I)  COMP WI(I)   INP WR(I)   INP WI(I)',"
      "'   S11 ERROR'/)");
  // The five E fields take two complex values and one real error, 3 + 5 * 12 = 63 columns. I3 has
  // room for indices up to 999.
  Format check_row = Format::Parse("(I3,5E12.3)");
  Format check_maximum = Format::Parse("(/'MAX S11 ERROR = ',F10.6,'  AT I = ',I3)");

  // Port results.
  Format lossless = Format::Parse("(/' LOSSLESS COUPLING')");
  Format lossy = Format::Parse("(/' LOSSY COUPLING')");
  // The QL and Q0 formats serve both the single port's results and the weighted averages, so a
  // change here shows in both blocks.
  Format ql = Format::Parse("(/' QL = ',F11.1,' +-',F11.1)");
  Format q0 = Format::Parse("(/' Q0 = ',F11.1,' +-',F11.1)");
  Format k = Format::Parse("(/'  K = ',F11.6,' +-',F11.6)");
  Format ks = Format::Parse("(/' KS = ',F11.6)");
  // ES puts one nonzero digit before the point, unlike E: 9876.54321 prints as 9.87654321E+03.
  // With a sign the field is exactly 15 wide, so more decimals need a wider field.
  Format fl = Format::Parse("(/' FL = ',ES15.8,'  ',A3)");
  Format too_few_points = Format::Parse("(/' NOT ENOUGH DATA POINTS FOR THE FIT')");
  Format singular = Format::Parse("(/' THE FIT FAILED: SINGULAR NORMAL EQUATIONS')");
  Format out_of_range = Format::Parse("(/' THE FIT FAILED: NUMBERS OUT OF RANGE')");
  Format all_at_centre = Format::Parse("(/' THE FIT FAILED: ALL DATA AT THE CHART CENTRE')");

  // Weighted averages.
  Format port1_coupling = Format::Parse("(/' PORT 1 COUPLING = ',F11.6,' +-',F11.6)");
  Format port2_coupling = Format::Parse("(/' PORT 2 COUPLING = ',F11.6,' +-',F11.6)");
};

// The table is built on the first call, not at program start, and initialised once even if threads
// race for it. The reference stays valid for later calls, so callers may hold it.
const ReportFormats& Formats() {
  static const ReportFormats formats;
  return formats;
}

// A format that takes no values.
void WriteLines(text::LineSink& out, const Format& format) {
  // The empty span suits formats made only of literals, tabs and line breaks; a format with a data
  // descriptor needs its values passed directly.
  text::WriteFormatted(out, format, std::span<const text::Value>());
}

}  // namespace

void WriteHeader(text::LineSink& out, const AnalysisWork& work, const RunSettings& settings,
                 const MeasurementData& data) {
  const ReportFormats& f = Formats();
  WriteLines(out, f.banner);
  text::WriteFormatted(out, f.date_time,
                       {work.clock.month, work.clock.day, work.clock.year, work.clock.hour,
                        work.clock.minute, work.clock.second});
  // The two resonator tests are independent: with both flags set both blocks are written, and with
  // neither the header ends after the date and time.
  if (settings.ONEPORT) {
    text::WriteFormatted(out, f.one_port, {data.PORTDATA[1].DATAFILE.view(), settings.NPLOT});
    if (settings.INPUTTYPE == 2) text::WriteFormatted(out, f.rc, {settings.RC});
  }
  if (settings.TWOPORT) {
    // Port 2's plot takes the number after port 1's, so NPLOT = 4 prints "# 4 AND # 5".
    text::WriteFormatted(out, f.two_port,
                         {data.PORTDATA[1].DATAFILE.view(), data.PORTDATA[2].DATAFILE.view(),
                          settings.NPLOT, std::int32_t{settings.NPLOT + 1}});
    // Type 3 is converted from impedances too, but the header names Rc only for type 2.
    if (settings.INPUTTYPE == 2) text::WriteFormatted(out, f.rc, {settings.RC});
  }
}

void WritePortHeading(text::LineSink& out, std::int32_t iport, std::int32_t npoints) {
  text::WriteFormatted(out, Formats().port_heading, {iport, npoints});
}

void WriteInputDataHeading(text::LineSink& out) { WriteLines(out, Formats().input_heading); }

void WriteInputDataRow(text::LineSink& out, std::int32_t i, Complex64 z, Complex64 w) {
  text::WriteFormatted(out, Formats().input_row, {i, z, w});
}

void WriteIntermediateHeading(text::LineSink& out) {
  WriteLines(out, Formats().intermediate_heading);
}

void WriteIntermediateRow(text::LineSink& out, std::int32_t i, float p, double p_eps2) {
  text::WriteFormatted(out, Formats().intermediate_row, {i, p, p_eps2});
}

void WriteScatterSums(text::LineSink& out, float S2, float SUMW2) {
  text::WriteFormatted(out, Formats().scatter_sums, {S2, SUMW2});
}

void WriteFittingResults(text::LineSink& out, const std::array<Complex32, 4>& A,
                         const std::array<float, 4>& ERAD) {
  const ReportFormats& f = Formats();
  WriteLines(out, f.fitting_heading);
  // Each pass through the format uses four numbers: the index, the two parts of A and the radius.
  // Twelve numbers therefore make three rows. Element 0 of both arrays is not printed, as the
  // coefficients count from 1.
  text::WriteFormatted(out, f.fitting_rows,
                       {std::int32_t{1}, A[1], ERAD[1], std::int32_t{2}, A[2], ERAD[2],
                        std::int32_t{3}, A[3], ERAD[3]});
}

void WriteCircleLines(text::LineSink& out, Complex32 QCEN, float DQC, bool lossy, float DLOSS) {
  const ReportFormats& f = Formats();
  text::WriteFormatted(out, f.circle, {QCEN, DQC});
  // DLOSS is read only when lossy is true, so it needs no meaningful value otherwise.
  if (lossy) text::WriteFormatted(out, f.loss_circle, {DLOSS});
}

void WriteFitCheckHeading(text::LineSink& out) { WriteLines(out, Formats().check_heading); }

void WriteFitCheckRow(text::LineSink& out, std::int32_t i, Complex32 WC, Complex32 W, float error) {
  text::WriteFormatted(out, Formats().check_row, {i, WC, W, error});
}

void WriteFitCheckMaximum(text::LineSink& out, float EMAX, std::int32_t IMAX) {
  text::WriteFormatted(out, Formats().check_maximum, {EMAX, IMAX});
}

void WritePortResults(text::LineSink& out, const AnalysisResults& results, std::int32_t iport,
                      const FixedText<3>& FUNIT, const std::vector<PortWarning>& warnings) {
  const ReportFormats& f = Formats();
  // Only the value 1 selects the lossy heading; any other value prints as lossless.
  WriteLines(out, results.LOSSY == 1 ? f.lossy : f.lossless);
  for (const PortWarning& warning : warnings) {
    // These lines go to the sink as they stand, between the coupling class and QL, so any spacing
    // must be part of the warning's own text. With no warnings nothing is written here.
    for (const std::string& line : warning.report_lines) out.WriteLine(line);
  }
  text::WriteFormatted(out, f.ql, {results.QL[iport], results.DQL[iport]});
  text::WriteFormatted(out, f.q0, {results.Q0[iport], results.DQ0[iport]});
  text::WriteFormatted(out, f.k, {results.K[iport], results.DK[iport]});
  text::WriteFormatted(out, f.ks, {results.KS[iport]});
  // FUNIT is only a label: FL is printed as stored, so it must already be in that unit.
  text::WriteFormatted(out, f.fl, {results.FL[iport], FUNIT.view()});
}

void WriteWeightedAverages(text::LineSink& out, const AnalysisWork& work) {
  const ReportFormats& f = Formats();
  // The free-form writer puts its own blank before a leading text item.
  text::WriteFreeForm(out, {std::string_view(" ")});
  text::WriteFreeForm(out, {std::string_view("*************** WEIGHTED AVERAGES")});
  text::WriteFormatted(out, f.ql, {work.QLAV, work.DQLAV});
  text::WriteFormatted(out, f.q0, {work.Q0AV, work.DQ0AV});
  text::WriteFreeForm(out, {std::string_view(" ")});
  text::WriteFormatted(out, f.port1_coupling, {work.K1C, work.DK1C});
  text::WriteFormatted(out, f.port2_coupling, {work.K2C, work.DK2C});
}

void WriteFitFailure(text::LineSink& out, FitFailure failure) {
  const ReportFormats& f = Formats();
  switch (failure) {
    // Writes nothing for a successful fit, so the function may be called without testing for
    // failure first.
    case FitFailure::kNone:
      return;
    case FitFailure::kTooFewPoints:
      return WriteLines(out, f.too_few_points);
    case FitFailure::kSingular:
      return WriteLines(out, f.singular);
    case FitFailure::kOutOfRange:
      return WriteLines(out, f.out_of_range);
    case FitFailure::kAllAtCentre:
      return WriteLines(out, f.all_at_centre);
  }
}

}  // namespace velor::report
