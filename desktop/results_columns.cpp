/*
 * Builds the columns of the results table once from the list of result fields and keeps them while
 * the program runs. MakeColumns() walks the fields in order, skips the record's kind and fields
 * without a reader, and derives each column's heading, unit, tooltip and display flags from the
 * field and its entry in kNotes. ResultsColumns() holds the finished list, and ResultsColumnOf()
 * searches it by field name, so the index it gives is a position in that list.
 */
#include "desktop/results_columns.h"

#include <algorithm>
#include <variant>

namespace velor::qt {
namespace {

using results::FieldValue;
using results::RecordField;

// The field's value in an empty record of a kind that has it: what kind of
// value the field holds.
FieldValue Sample(const RecordField& field) {
  // Only the type of the result matters, not its value. At least one of the three readers must be
  // set; MakeColumns() skips fields with none before it calls this.
  if (field.port.value != nullptr) return field.port.value(PortRecord{});
  if (field.averages.value != nullptr) return field.averages.value(AveragesRecord{});
  S21Record fitted;
  // Gives the empty record a default fit, so that a reader of fitted values finds one.
  fitted.fit.emplace();
  return field.s21.value(fitted);
}

struct Note {
  std::string_view name;
  ColumnUnit unit;
  const char* tooltip;
};

// Matched on the field's name in the results files, not on its heading. A field without a row here
// keeps the unit kNone and an empty tooltip.
constexpr Note kNotes[] = {
    {"points", ColumnUnit::kNone, "Points analysed: those in the fit band when one is used"},
    {"FL", ColumnUnit::kHertz, "Loaded resonant frequency"},
    {"K", ColumnUnit::kNone, "Coupling coefficient"},
    {"K1", ColumnUnit::kNone, "Combined coupling of port 1 (averages)"},
    {"K2", ColumnUnit::kNone, "Combined coupling of port 2 (averages)"},
    {"band_width", ColumnUnit::kNone, "Fit band: loaded bandwidths either side of FL"},
    {"band_points", ColumnUnit::kNone, "Points in the fit band"},
    {"line_loss_db", ColumnUnit::kNone, "Loss of the uncalibrated line, dB"},
    {"line_phase_slope", ColumnUnit::kPerHertz, "Phase slope of the uncalibrated line"},
    {"sigma_FL", ColumnUnit::kHertz, "Standard uncertainty (1 sigma) of FL"},
    {"sigma_QL", ColumnUnit::kNone, "Standard uncertainty (1 sigma) of QL"},
    {"sigma_Q0", ColumnUnit::kNone, "Standard uncertainty (1 sigma) of Q0"},
    {"sigma_K", ColumnUnit::kNone, "Standard uncertainty (1 sigma) of K"},
    {"resonance", ColumnUnit::kNone, "Resonator kind: transmission or notch"},
    {"Qi", ColumnUnit::kNone, "Internal Q"},
    {"Qc", ColumnUnit::kNone, "Coupling Q: 1/Re(1/Qc^) of the complex coupling Q Qc^"},
    {"Qc_abs", ColumnUnit::kNone, "Magnitude of the complex coupling Q Qc^"},
    {"phi", ColumnUnit::kNone, "Mismatch angle of the notch circle, radians"},
    {"couplings", ColumnUnit::kNone, "Where K1 and K2 come from: S11 and S22, or equal"},
    {"amplitude", ColumnUnit::kNone, "Amplitude of the environment (transmission: the peak |S21|)"},
    {"phase", ColumnUnit::kNone, "Phase of the environment at zero frequency, radians"},
    {"delay", ColumnUnit::kSeconds, "Cable delay"},
    {"residual", ColumnUnit::kNone, "Rms scatter of one coordinate about the fitted model"},
    {"sigma_delay", ColumnUnit::kSeconds, "Standard uncertainty (1 sigma) of the delay"},
};

std::vector<ResultsColumn> MakeColumns() {
  std::vector<ResultsColumn> columns;
  std::vector<QString> used;
  // The fields of the classic run's records and of the S21 kinds', in the
  // results files' order.
  for (const RecordField& field : results::RecordFields()) {
    const bool classic = field.port.value != nullptr || field.averages.value != nullptr;
    const bool s21 = field.s21.value != nullptr;
    if (field.name == "record" || (!classic && !s21)) continue;
    ResultsColumn column;
    // Only a pointer is kept, so the list behind RecordFields() must outlive the columns.
    column.field = &field;
    column.classic = classic;
    column.s21 = s21;
    column.s21_one_kind = field.s21.has != nullptr;
    // The table's heading where the field has one not taken yet, else its
    // name in the results files.
    const std::string_view name = field.heading.empty() ? field.name : field.heading;
    QString heading = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The first field with a given heading gets it, and a later one falls back to its own field
    // name. The used list holds headings without units, so the suffixes added below play no part
    // in the comparison.
    if (std::find(used.begin(), used.end(), heading) != used.end()) {
      heading = QString::fromUtf8(field.name.data(), static_cast<qsizetype>(field.name.size()));
    }
    used.push_back(heading);
    for (const Note& note : kNotes) {
      if (note.name != field.name) continue;
      column.unit = note.unit;
      column.tooltip = QString::fromUtf8(note.tooltip);
    }
    // The suffix follows the unit from the note: a heading "FL" with kHertz becomes "FL (Hz)",
    // while kNone adds nothing.
    if (column.unit == ColumnUnit::kHertz) heading += QStringLiteral(" (Hz)");
    if (column.unit == ColumnUnit::kPerHertz) heading += QStringLiteral(" (deg/Hz)");
    if (column.unit == ColumnUnit::kSeconds) heading += QStringLiteral(" (s)");
    column.heading = heading;
    const FieldValue sample = Sample(field);
    // Integers and results::Number count as numbers; a field of any other type does not.
    column.number =
        std::holds_alternative<int>(sample) || std::holds_alternative<results::Number>(sample);
    column.reading = field.presence == results::Presence::kGiven;
    // The unit is in the headings; the plot number in the row's link.
    column.shown_at_first = field.name != "frequency_unit" && field.name != "plot";
    columns.push_back(column);
  }
  return columns;
}

}  // namespace

const std::vector<ResultsColumn>& ResultsColumns() {
  // Built on the first call, and once only even if several threads make it together. The list does
  // not change afterwards, so references and indexes into it stay valid.
  static const std::vector<ResultsColumn> columns = MakeColumns();
  return columns;
}

int ResultsColumnOf(std::string_view field_name) {
  const std::vector<ResultsColumn>& columns = ResultsColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Compares field names, not the headings shown. "record" gives -1 too, as it has no column.
    if (columns[i].field->name == field_name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace velor::qt
