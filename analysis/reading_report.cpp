/*
 * Writes what a reading beyond the classic fit did for a port, once as a report block with fixed
 * formats and once as free-form lines for the text window. Both functions take the port's
 * PortReading and add the optional parts whose flags are set. Neither tests `used`, so the caller
 * has to pick ports that have a reading.
 */
#include "analysis/reading_report.h"

#include <numbers>
#include <span>
#include <string>

#include "text/formatted_writer.h"
#include "text/free_form.h"

namespace velor::report {
namespace {

using text::Format;

// Each format opens with a slash and so puts a blank line before its text. The descriptors must
// agree in order and type with the values WriteReadingBlock passes: I6 takes the 32-bit point
// count, F and ES take doubles, A takes texts.
struct ReadingFormats {
  Format reading = Format::Parse("(/' READING USED: ',A)");
  Format classic_bounds =
      Format::Parse("(/' THE ERROR BOUNDS (+-) ABOVE ARE THOSE OF THE CLASSIC FIT')");
  Format band = Format::Parse("(/' FIT BAND: FL +-',F7.2,' LOADED BANDWIDTHS,',I6,' POINTS')");
  Format refine_failed = Format::Parse("(/' THE REFINED FIT FAILED: THE CLASSIC CIRCLE IS READ')");
  Format line_loss = Format::Parse("(/' LINE LOSS =',F9.3,' DB, COUPLING READ AS LOSSLESS')");
  Format phase_slope = Format::Parse("(/' LINE PHASE SLOPE =',ES13.5,' DEG PER ',A)");
  Format sigma = Format::Parse(
      "(/' STATISTICAL UNCERTAINTIES (1 SIGMA):'//' QL +-',F11.1/' Q0 +-',F11.1/"
      "'  K +-',F11.6/' FL +-',ES15.8,'  ',A3)");
};

const ReadingFormats& Formats() {
  static const ReadingFormats formats;
  return formats;
}

// Phase slopes are held in radians: 0.1 becomes 5.73 degrees.
double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The frequency unit the phase slope is per: the file's, and when the file
// named none, said so rather than left blank.
std::string SlopeUnit(const FixedText<3>& FUNIT) {
  // A unit made of blanks is empty once trimmed, so it counts as not named.
  const std::string unit(FUNIT.trimmed());
  return unit.empty() ? "UNIT OF THE FILE'S FREQUENCIES" : unit;
}

}  // namespace

void WriteReadingBlock(text::LineSink& out, const AnalysisResults& results, std::int32_t iport,
                       const FixedText<3>& FUNIT) {
  const PortReading& r = results.reading[iport];
  const ReadingFormats& f = Formats();
  text::WriteFormatted(out, f.reading, {std::string_view(r.description)});
  // This format has no value descriptors, so it gets an empty span.
  text::WriteFormatted(out, f.classic_bounds, std::span<const text::Value>());
  if (r.band) {
    text::WriteFormatted(out, f.band, {r.band_width, std::int32_t{r.band_points}});
  }
  if (r.refine_failed) text::WriteFormatted(out, f.refine_failed, std::span<const text::Value>());
  if (r.line_loss) text::WriteFormatted(out, f.line_loss, {r.line_loss_db});
  if (r.line_length) {
    // The view passed below points into this string, which has to live until the line is written.
    const std::string unit = SlopeUnit(FUNIT);
    text::WriteFormatted(out, f.phase_slope, {Degrees(r.phase_slope), std::string_view(unit)});
  }
  if (r.statistical) {
    // The order follows the format: QL, Q0, K, FL, then the unit, which belongs to FL alone.
    text::WriteFormatted(out, f.sigma,
                         {r.sigma_QL, r.sigma_Q0, r.sigma_K, r.sigma_FL, FUNIT.view()});
  }
}

void WriteReadingLines(text::LineSink& window, const AnalysisResults& results, std::int32_t iport,
                       const FixedText<3>& FUNIT) {
  const PortReading& r = results.reading[iport];
  // For port 1 this reads, for example, "PORT 1 READING: FIT BAND, REFINED FIT".
  const std::string heading = "PORT " + std::to_string(iport) + " READING: " + r.description;
  text::WriteFreeForm(window, {std::string_view(heading)});
  if (r.band) {
    text::WriteFreeForm(window,
                        {std::string_view("FIT BAND POINTS= "), std::int32_t{r.band_points}});
  }
  if (r.refine_failed) {
    text::WriteFreeForm(window, {std::string_view("REFINED FIT FAILED: CLASSIC CIRCLE READ")});
  }
  // These three are written whatever the flags say, and come from the results arrays rather than
  // from the reading's own double fields.
  text::WriteFreeForm(window,
                      {std::string_view("QL= "), results.QL[iport], std::string_view("  Q0= "),
                       results.Q0[iport], std::string_view("  K= "), results.K[iport]});
  if (r.statistical) {
    // The window gets the uncertainties narrowed to float, while the report's formats take the
    // doubles. The one for FL appears only in the report.
    text::WriteFreeForm(window,
                        {std::string_view("1 SIGMA: QL +- "), static_cast<float>(r.sigma_QL),
                         std::string_view("  Q0 +- "), static_cast<float>(r.sigma_Q0),
                         std::string_view("  K +- "), static_cast<float>(r.sigma_K)});
  }
  if (r.line_loss) {
    text::WriteFreeForm(window,
                        {std::string_view("LINE LOSS DB= "), static_cast<float>(r.line_loss_db)});
  }
  if (r.line_length) {
    // The unit is part of the label here, ahead of the number; in the report it follows the
    // number.
    const std::string label = "LINE PHASE SLOPE DEG PER " + SlopeUnit(FUNIT) + "= ";
    text::WriteFreeForm(window,
                        {std::string_view(label), static_cast<float>(Degrees(r.phase_slope))});
  }
}

}  // namespace velor::report
