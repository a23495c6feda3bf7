#pragma once

#include <QDockWidget>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "analysis/results_record.h"

class QTableWidget;

namespace velor::qt {

// The results of the run as a table in a dock of the frame: one row per
// analysed port and data set, and one for the averages of a two-port data
// set, each added as soon as the analysis reports it; its columns are the
// results fields that have a heading. Copies itself as
// tab-separated text and saves itself as CSV; choosing a row asks for that
// port's plot window.
class ResultsTable final : public QDockWidget {
  Q_OBJECT

 public:
  explicit ResultsTable(QWidget* parent = nullptr);

  void AddPort(const PortRecord& record);
  void AddAverages(const AveragesRecord& record);

  QTableWidget& table() { return *table_; }
  int rows() const;
  // The column headings: those of the results fields, in their order.
  static QStringList Header();
  // The header and every row, cells as shown.
  std::vector<QStringList> Rows() const;
  QString ToTabSeparated() const;
  // The header and every row as CSV lines of the results files' form.
  QString ToCsv() const;

  // Copies the table to the clipboard as tab-separated text.
  void CopyAll();
  // Asks for a file name and saves the table as CSV there.
  void SaveAsCsv();
  // Writes the CSV to `path`: nothing, or why it failed.
  std::optional<QString> WriteCsv(const QString& path) const;

 Q_SIGNALS:
  // A row of the port drawn in plot `plot_number` was chosen.
  void PlotChosen(int plot_number);

 private:
  void AddRow(const QStringList& cells, int plot_number);

  QTableWidget* table_ = nullptr;
};

}  // namespace velor::qt
