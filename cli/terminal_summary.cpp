/*
 * Builds a plain-text account of the fitted results as records arrive, each block appended to one
 * string that the owner reads through text(). It sits in a chain of observers: a call first adds
 * its own lines, then passes the same record to the next observer, if there is one. Numbers go
 * through layouts that are parsed once, and come either from the classic fit or from a reading
 * that replaced it. The S21 call adds no lines and only passes its record on.
 */
#include "cli/terminal_summary.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/results_record.h"
#include "text/formatted_writer.h"

namespace velor {

namespace {

// The report's own forms, so that the summary reads as the report does.
struct SummaryFormats {
  text::Format ql = text::Format::Parse("('  QL = ',F11.1,' +-',F11.1)");
  text::Format q0 = text::Format::Parse("('  Q0 = ',F11.1,' +-',F11.1)");
  text::Format k = text::Format::Parse("('   K = ',F11.6,' +-',F11.6)");
  text::Format k1 = text::Format::Parse("('  K1 = ',F11.6,' +-',F11.6)");
  text::Format k2 = text::Format::Parse("('  K2 = ',F11.6,' +-',F11.6)");
  text::Format fl = text::Format::Parse("('  FL = ',ES15.8,'  ',A)");
};

const SummaryFormats& Formats() {
  static const SummaryFormats formats;
  return formats;
}

// On a line of blanks alone find_last_not_of gives npos, which plus 1 wraps to 0, so the whole
// line is erased and only the line break remains.
void AddLine(std::string& text, const text::Format& format, std::initializer_list<text::Value> v) {
  std::string line = text::WriteToText(80, format, v);
  line.erase(line.find_last_not_of(' ') + 1);
  text += line;
  text += '\n';
}

// A reading's value in double precision, or the classic fit's as the report writes it.
text::Value Of(bool reading, double reading_value, float classic_value) {
  // Each branch builds a text::Value of its own; a bare ?: over a double and a float would widen
  // the float before it was formatted.
  return reading ? text::Value(reading_value) : text::Value(classic_value);
}

// The report words its warnings for port 1 (ABS(S11)); port 2 measures S22.
void AddWarnings(std::string& text, const std::vector<std::string>& warnings, int port = 1) {
  // Each warning is taken by value, so the rewording for port 2 happens in a copy and the record's
  // own text stays as it was.
  for (std::string warning : warnings) {
    if (const auto at = warning.find("S11"); port == 2 && at != std::string::npos) {
      warning.replace(at, 3, "S22");
    }
    text += "  " + warning + '\n';
  }
}

}  // namespace

void TerminalSummary::PortAnalysed(const PortRecord& record, const TraceSource& trace) {
  text_ += "\nvelor: port " + std::to_string(record.port) + " of " + record.file;
  if (record.plot_number > 0) text_ += " (plot " + std::to_string(record.plot_number) + ")";
  text_ += '\n';
  // A failed fit prints its reason in place of the numbers; the warnings below are added in both
  // cases.
  if (!record.fit_failure.empty()) {
    text_ += "  no results: " + record.fit_failure + '\n';
  } else {
    const SummaryFormats& f = Formats();
    const PortResult& r = record.result;
    const bool reading = record.reading.used;
    // A reading beyond the classic fit gives the values; the bounds stay the classic ones.
    AddLine(text_, f.ql, {Of(reading, record.reading.QL, r.QL), r.DQL});
    AddLine(text_, f.q0, {Of(reading, record.reading.Q0, r.Q0), r.DQ0});
    AddLine(text_, f.k, {Of(reading, record.reading.K, r.K), r.DK});
    AddLine(text_, f.fl,
            {Of(reading, record.reading.FL, r.FL), std::string_view(record.frequency_unit)});
    if (reading) text_ += "  READING USED: " + record.reading.description + '\n';
  }
  AddWarnings(text_, record.warnings, record.port);
  if (next_ != nullptr) next_->PortAnalysed(record, trace);
}

void TerminalSummary::AveragesFormed(const AveragesRecord& record) {
  const SummaryFormats& f = Formats();
  const ReadingAverages& a = record.reading;
  text_ += "\nvelor: the resonator, from both ports (weighted averages)\n";
  AddLine(text_, f.ql, {Of(a.used, a.QL, record.QL), Of(a.used, a.DQL, record.DQL)});
  AddLine(text_, f.q0, {Of(a.used, a.Q0, record.Q0), Of(a.used, a.DQ0, record.DQ0)});
  AddLine(text_, f.k1, {Of(a.used, a.K1, record.K1), Of(a.used, a.DK1, record.DK1)});
  AddLine(text_, f.k2, {Of(a.used, a.K2, record.K2), Of(a.used, a.DK2, record.DK2)});
  AddWarnings(text_, record.warnings);
  if (next_ != nullptr) next_->AveragesFormed(record);
}

void TerminalSummary::S21Analysed(const S21Record& record, const TraceSource& trace) {
  if (next_ != nullptr) next_->S21Analysed(record, trace);
}

}  // namespace velor
