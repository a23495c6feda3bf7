#pragma once

#include <QDockWidget>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/results_observer.h"
#include "analysis/results_record.h"
#include "results/record_fields.h"
#include "s21/s21_record.h"
#include "text/outcome.h"

class QTableWidget;

namespace velor::qt {

// The results of the session as a table in a dock of the frame: the results
// file on screen. One row per analysed port and data set, and one for the
// averages of a two-port data set, each added as soon as the analysis
// reports it, and one per transmission or notch resonator; a column per
// results field, numbers with every digit they hold and the unit in the
// heading. The user shows and hides columns from
// the header's menu, remembered; a reading's column shows once a row has a
// value. Copies the chosen rows (or all) as tab-separated text and saves
// itself as CSV; choosing a row asks for that port's plot window.
class ResultsTable final : public QDockWidget {
  Q_OBJECT

 public:
  explicit ResultsTable(QWidget* parent = nullptr);

  // A new run begins: its data sets are numbered on from the last shown.
  void BeginRun();
  // `file_points`: the points in the port's file, when known.
  void AddPort(const PortRecord& record, int file_points = 0);
  void AddAverages(const AveragesRecord& record);
  // A transmission or notch resonator: its kind's fields show once the
  // table has one; the classic run's columns stay while it has their rows.
  void AddS21(const S21Record& record);

  QTableWidget& table() { return *table_; }
  int rows() const;
  // The headings of the columns shown.
  QStringList Header() const;
  // The header and every row (or the chosen rows), cells of the columns
  // shown, as shown.
  std::vector<QStringList> Rows(bool chosen_only = false) const;
  QString ToTabSeparated(bool chosen_only = false) const;
  // Every record of the table, hidden columns too, as the results file's
  // CSV writes them (with the data sets numbered on across runs).
  QString ToCsv() const;

  // Shows or hides the field's column, remembered for the next session.
  void SetColumnShown(std::string_view field_name, bool shown);
  bool ColumnShown(std::string_view field_name) const;

  // Copies the chosen rows, or the whole table when none is chosen, to the
  // clipboard as tab-separated text.
  void Copy();
  // Asks for a file name and saves the table as CSV there.
  void SaveAsCsv();
  // Writes the results file's CSV to `path`, or says why it could not.
  Outcome<void> WriteCsv(const QString& path) const;

 Q_SIGNALS:
  // A row of the port drawn in plot `plot_number` was chosen.
  void PlotChosen(int plot_number);

 private:
  void AddRow(const QStringList& cells, int plot_number);
  // A row of a measured file: its name in the file column, its path in the
  // cell's tooltip. Gives the row's index.
  int AddFileRow(QStringList& cells, const std::string& path, int plot_number);
  // Numbers the row's data set on from the runs before.
  void SetDataSet(QStringList& cells, int data_set);
  void UpdateColumns();
  void ShowHeaderMenu(const QPoint& at);
  std::vector<int> ShownColumns() const;
  // Whether the column's field is one of the rows' kinds.
  bool KindShown(std::size_t column) const;

  using TableRecord = std::variant<PortRecord, AveragesRecord, S21Record>;
  results::RunRecords FileRecords() const;
  void WriteRecords(ResultsObserver& file) const;

  QTableWidget* table_ = nullptr;
  std::vector<TableRecord> records_;  // behind the rows, in their order
  QSet<QString> hidden_;              // field names the user hid
  std::vector<bool> has_value_;
  bool has_classic_ = false;
  bool has_s21_ = false;
  int set_offset_ = 0;
  int last_set_ = 0;
};

}  // namespace velor::qt
