/*
 * Turns a port's results into warnings that carry separate wordings for programs, the report, the
 * plot and the text window. The shorter PortWarnings compares the data scatter and ABSS11 with
 * their limits; the longer one calls it first and appends the non-physical results, which fixes
 * the order. For the limit warnings the one-line text is folded from the formatted report lines,
 * so the two wordings cannot drift apart.
 */
#include "analysis/port_warnings.h"

#include <string>
#include <string_view>

#include "analysis/result_warnings.h"
#include "text/formatted_writer.h"
#include "text/line_sink.h"

namespace velor {
namespace {

struct WarningFormats {
  text::Format not_reliable = text::Format::Parse(
      "(/' RESULTS ARE NOT RELIABLE'//' DATA SCATTER DS = ',E12.6,'   ',"
      "' (SHOULD BE LESS THAN 0.1)')");
  text::Format abs_s11 = text::Format::Parse("(/'WARNING: ABS(S11) = ',F10.6,' (>1.0 !)')");
};

const WarningFormats& Formats() {
  // Built at the first call and shared by later ones, so the formats are parsed once.
  static const WarningFormats formats;
  return formats;
}

// The report's lines folded into one: blank runs become one blank, empty
// lines go, lines are joined by ": ".
std::string OneLine(const std::vector<std::string>& lines) {
  // A scatter of 0.15 gives "RESULTS ARE NOT RELIABLE: DATA SCATTER DS = 0.150000E+00 (SHOULD BE
  // LESS THAN 0.1)": the blank lines made by the slashes vanish, and the two text lines are
  // joined.
  std::string joined;
  for (const std::string& line : lines) {
    std::string folded;
    bool blank = true;  // drops leading blanks
    for (const char c : line) {
      if (c == ' ') {
        if (!blank) folded += ' ';
        blank = true;
      } else {
        folded += c;
        blank = false;
      }
    }
    if (!folded.empty() && folded.back() == ' ') folded.pop_back();
    if (folded.empty()) continue;
    if (!joined.empty()) joined += ": ";
    joined += folded;
  }
  return joined;
}

// A warning whose report lines the format makes of the values; `in_report`
// says whether the report prints them.
PortWarning Warning(PortWarningKind kind, const text::Format& format, float value, bool in_report,
                    bool on_plot, std::string_view plot_text) {
  text::LineCollector lines;
  text::WriteFormatted(lines, format, {value});
  // The text is folded before the lines are moved out below; the other way round there would be
  // nothing left to fold.
  PortWarning warning{kind, OneLine(lines.lines), {}, {}, {}};
  if (in_report) warning.report_lines = std::move(lines.lines);
  if (on_plot) warning.plot_text = plot_text;
  return warning;
}

}  // namespace

std::vector<PortWarning> PortWarnings(const AnalysisResults& results) {
  const WarningFormats& f = Formats();
  std::vector<PortWarning> warnings;
  // The report warns from DS above 0.1, the plot from 0.1 itself; the report
  // warns of |S11| from 1 itself, the plot only above it.
  const bool scatter_report = results.DS > 0.1F;
  // At exactly 0.1F only the plot warns. A NaN fails both comparisons and raises no scatter
  // warning here.
  const bool scatter_plot = results.DS >= 0.1F;
  if (scatter_report || scatter_plot) {
    warnings.push_back(Warning(PortWarningKind::kDataScatter, f.not_reliable, results.DS,
                               scatter_report, scatter_plot, "!UNRELIABLE INPUT DATA!"));
  }
  // At exactly 1 only the report warns, so the warning then has an empty plot text.
  const bool s11_report = results.ABSS11 >= 1.0F;
  const bool s11_plot = results.ABSS11 > 1.0F;
  if (s11_report || s11_plot) {
    warnings.push_back(Warning(PortWarningKind::kReflectionAboveOne, f.abs_s11, results.ABSS11,
                               s11_report, s11_plot, "WARNING: Abs(S11) > 1"));
  }
  return warnings;
}

std::vector<PortWarning> PortWarnings(const AnalysisResults& results, int iport,
                                      const RunSettings& settings) {
  std::vector<PortWarning> warnings = PortWarnings(results);
  // For port 2 of a two-port run the window line starts with " PORT 2: ", otherwise with a single
  // blank.
  const std::string window_prefix =
      settings.TWOPORT ? " PORT " + std::to_string(iport) + ": " : std::string(" ");
  for (ResultWarning& w : NonPhysicalPortWarnings(results, iport, settings)) {
    // The empty first report line sets the warning off, as the leading slash does in the formats.
    // w.text is needed three times and is copied; plot_text is used once and can be moved.
    warnings.push_back({PortWarningKind::kNotPhysical,
                        w.text,
                        {"", w.text},
                        std::move(w.plot_text),
                        window_prefix + w.text});
  }
  return warnings;
}

std::vector<std::string> WarningTexts(const std::vector<PortWarning>& warnings) {
  std::vector<std::string> texts;
  texts.reserve(warnings.size());
  for (const PortWarning& warning : warnings) texts.push_back(warning.text);
  return texts;
}

}  // namespace velor
