/*
 * Drives a reflection run: Begin takes the setup dialog's choices, echoes them, opens the report
 * when the level asks for one and builds the plotter; AnalyseDataSet then loads one data set and
 * hands it to VELOR. Settings, measurement and results travel in run.state, the data set count in
 * run.records. Begin must have returned true before AnalyseDataSet is called, because that
 * dereferences plotter_.
 */
#include "driver/reflection_kind.h"

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/velor.h"
#include "driver/read_error_box.h"
#include "driver/report_opening.h"
#include "driver/setup_dialog.h"
#include "plot/smith_chart_plotter.h"
#include "text/fatal_error.h"
#include "text/free_form.h"
#include "text/free_form_number.h"
#include "text/line_sink.h"
#include "text/line_source.h"

namespace velor {

namespace {

// Shown by the About box of the frame window.
constexpr std::string_view kAboutText =
    "VELOR FOR WINDOWS\n"
    "Q factor of microwave resonators from reflection data.";

// One free-form line holding the label and the full-width field as one text.
void Echo(text::LineSink& window, std::string_view label, std::string_view field) {
  std::string line;
  line.reserve(label.size() + field.size());
  line.append(label).append(field);
  text::WriteFreeForm(window, {std::string_view(line)});
}

// The report level of an output-list text; a text that is none of the
// list's keeps the level it had.
std::int32_t OutputLevelOf(const FixedText<19>& text, std::int32_t level) {
  // The compared texts start with a blank, which must match the list's entries. Levels of 2 and
  // above open a report file; level 1 runs without one.
  if (text == " short output") return 2;
  if (text == " long output") return 4;
  if (text == " no output file") return 1;
  return level;
}

// RC from the characteristic impedance text; the first number counts.
void ReadRC(RunSettings& settings) {
  text::TextLineSource source(settings.RCTEXT.view());
  // Starts from the current RC and is stored back only after a successful read, so a throw leaves
  // settings.RC unchanged.
  float rc = settings.RC;
  if (text::ReadFreeForm(source, 1, {&rc}) != text::ReadResult::kSuccess) {
    const std::string typed(settings.RCTEXT.trimmed());
    // The first number is the one read: is it one too large for its field?
    std::string_view first = typed;
    // The clamp covers a text of blanks only, where the search returns npos.
    first.remove_prefix(std::min(first.find_first_not_of(" \t"), first.size()));
    // Cut at the first separator, "1E39 ohm" leaves "1E39", which overflows a float and is
    // reported as out of range; "abc" is reported as not a number.
    first = first.substr(0, first.find_first_of(" \t,/"));
    float ignored = 0.0f;
    if (text::ParseFreeFormNumber(first, ignored) == text::NumberResult::kOverflow) {
      throw FatalError("the characteristic impedance \"" + typed +
                       "\" is out of range: it must lie between -3.4028235E+38 and "
                       "3.4028235E+38");
    }
    throw FatalError("the characteristic impedance \"" + typed + "\" is not a number");
  }
  settings.RC = rc;
}

// A two-port run uses two consecutive plot numbers: with NPLOT at 10 it names 10 and 11. With
// neither port flag set nothing is written.
void EchoPlotNumbers(const RunSettings& settings, text::LineSink& window) {
  if (settings.ONEPORT) {
    text::WriteFreeForm(window, {std::string_view("PLOT NUMBER NPLOT= "), settings.NPLOT});
  } else if (settings.TWOPORT) {
    text::WriteFreeForm(window, {std::string_view("PLOT NUMBERS= "), settings.NPLOT,
                                 std::string_view(" AND "), settings.NPLOT + 1});
  }
}

class ReflectionKind final : public ResonatorKind {
 public:
  std::int32_t FirstPlot() const override { return 10; }

  bool Begin(RunContext& run, std::int32_t first_plot) override {
    RunSettings& settings = run.state.settings;
    DODIALOG(settings, run.platform);
    // Cancelling leaves before the echo, the report file and plotter_, so nothing has to be
    // undone.
    if (settings.SETUPCANCELLED) return false;

    run.platform.SetAboutText(kAboutText);
    platform::TextWindowSink window(run.platform);
    Echo(window, "Input file type = ", settings.INPUTTEXT.view());
    Echo(window, "Output file type = ", settings.OUTPUTTEXT.view());

    settings.OUTPUTLEVEL = OutputLevelOf(settings.OUTPUTTEXT, settings.OUTPUTLEVEL);
    if (settings.OUTPUTLEVEL >= 2) {
      OpenReportFile(settings.OUTFILENAME.trimmed(), run.report, run.platform);
      Echo(window, "Output file name = ", settings.OUTFILENAME.view());
    }
    // The FixedText temporary lives until the end of the full statement, so its view stays valid
    // during the Echo call.
    Echo(window, "Is it a 1port? ", FixedText<12>(settings.ONEPORT ? "yes" : "no").view());
    Echo(window, "Is it a 2port? ", FixedText<12>(settings.TWOPORT ? "yes" : "no").view());

    settings.NPLOT = first_plot;
    plotter_.emplace(run.platform, settings, run.state.measurement, run.state.results);
    return true;
  }

  LoadOutcome AnalyseDataSet(RunContext& run) override {
    ProgramState& state = run.state;
    RunSettings& settings = state.settings;
    const RefusalQuestion ask = [&run](const FileRefusal& refusal) {
      // A file that could not be read leaves its record, as a fit that failed does.
      if (run.records.observer != nullptr) {
        // The count rises only after a successful load, so the refused port is recorded under the
        // number its data set would get: 3 when two sets were read before. Its trace is empty.
        run.records.observer->PortAnalysed(RefusedPortRecord(refusal, run.records.data_set + 1),
                                           [] { return PortTrace{}; });
      }
      return AskAfterRefusal(refusal, run.platform);
    };
    LoadOutcome load =
        LOAD(settings, state.measurement, state.reader, state.file, run.platform, ask);
    // A load that ended without data returns before the count is raised; the next set that is read
    // takes that number.
    if (!load.read()) return load;
    ++run.records.data_set;
    platform::TextWindowSink window(run.platform);
    EchoPlotNumbers(settings, window);
    if (settings.INPUTTYPE == 2 || settings.INPUTTYPE == 3) ReadRC(settings);
    text::DroppedLines no_report;
    // VELOR takes a sink at every level, so without a report its lines go to no_report. The cast
    // gives both branches the common type LineSink.
    text::LineSink& report =
        settings.OUTPUTLEVEL >= 2 ? static_cast<text::LineSink&>(run.report) : no_report;
    VELOR(settings.OUTPUTLEVEL, settings, state.measurement, state.results, state.work, report,
          run.platform, *plotter_, state.fit_options, run.records);
    return load;
  }

 private:
  // Empty until Begin fills it, since the plotter needs the platform and state that arrive with
  // the run.
  std::optional<SmithChartPlotter> plotter_;
};

}  // namespace

std::unique_ptr<ResonatorKind> MakeReflectionKind() { return std::make_unique<ReflectionKind>(); }

}  // namespace velor
