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
  return field.port.value != nullptr ? field.port.value(PortRecord{})
                                     : field.averages.value(AveragesRecord{});
}

struct Note {
  std::string_view name;
  ColumnUnit unit;
  const char* tooltip;
};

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
};

std::vector<ResultsColumn> MakeColumns() {
  std::vector<ResultsColumn> columns;
  std::vector<QString> used;
  // The fields of the classic run's records: the S21 kinds have their own.
  for (const RecordField* classic : results::ColumnsOf(results::RunRecords::kReflection)) {
    const RecordField& field = *classic;
    if (field.name == "record") continue;
    ResultsColumn column;
    column.field = &field;
    // The table's heading where the field has one not taken yet, else its
    // name in the results files.
    const std::string_view name = field.heading.empty() ? field.name : field.heading;
    QString heading = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (std::find(used.begin(), used.end(), heading) != used.end()) {
      heading = QString::fromUtf8(field.name.data(), static_cast<qsizetype>(field.name.size()));
    }
    used.push_back(heading);
    for (const Note& note : kNotes) {
      if (note.name != field.name) continue;
      column.unit = note.unit;
      column.tooltip = QString::fromUtf8(note.tooltip);
    }
    if (column.unit == ColumnUnit::kHertz) heading += QStringLiteral(" (Hz)");
    if (column.unit == ColumnUnit::kPerHertz) heading += QStringLiteral(" (deg/Hz)");
    column.heading = heading;
    const FieldValue sample = Sample(field);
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
  static const std::vector<ResultsColumn> columns = MakeColumns();
  return columns;
}

int ResultsColumnOf(std::string_view field_name) {
  const std::vector<ResultsColumn>& columns = ResultsColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].field->name == field_name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace velor::qt
