/*
 * Turns analysis records into rows of text cells and keeps the records themselves beside the rows.
 * Each Add method stores its record, makes the cells from the results column list, numbers the
 * data set on from earlier runs and appends the row, after which the columns' visibility is worked
 * out again. Copying reads the cells of the shown columns, while CSV output replays the stored
 * records through the results file's writer, so hiding a column does not affect it. BeginRun has
 * to come before a new run's records, or their data set numbers would repeat earlier ones.
 */
#include "desktop/results_table.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "desktop/results_columns.h"
#include "desktop/table_numbers.h"
#include "results/record_fields.h"
#include "results/record_text.h"
#include "results/results_file.h"
#include "text/fatal_error.h"

namespace velor::qt {
namespace {

using results::FieldValue;

constexpr const char* kHiddenKey = "results/hiddenColumns";

// The length goes along because a string_view need not end in a null character.
QString Name(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// A value as the table shows it: numbers with every digit they hold, in the
// column's unit (`power`: the file's unit as a power of ten of hertz); texts
// without the blanks around them, a list of texts joined by "; ".
QString Text(const FieldValue& value, ColumnUnit unit, std::optional<int> power) {
  struct Visit {
    ColumnUnit unit;
    std::optional<int> power;
    QString operator()(results::NoValue) const { return {}; }
    QString operator()(int v) const { return QString::number(v); }
    QString operator()(results::Number n) const {
      // Without a known file unit, or in a column without a unit, the number stays as it is. A
      // column in a unit other than hertz takes the opposite power: at power 6 a frequency of 5
      // becomes 5000000, and a value per frequency of 5 becomes 0.000005.
      if (!power || unit == ColumnUnit::kNone) return TableNumber(n.value);
      return TableNumber(n.value, unit == ColumnUnit::kHertz ? *power : -*power);
    }
    QString operator()(const std::string& text) const {
      return QString::fromStdString(text).trimmed();
    }
    QString operator()(const std::vector<std::string>& texts) const {
      QStringList list;
      for (const std::string& text : texts) list << QString::fromStdString(text).trimmed();
      return list.join(QStringLiteral("; "));
    }
  };
  return std::visit(Visit{unit, power}, value);
}

// Makes one cell per results column, in column order, so a cell's index is also its column's
// index. Where ValueOf gives nothing for this record the cell is empty, not left out, which keeps
// the later cells in place.
template <typename Record>
QStringList Cells(const Record& record, std::optional<int> power) {
  QStringList cells;
  for (const ResultsColumn& column : ResultsColumns()) {
    const std::optional<FieldValue> value = results::ValueOf(*column.field, record);
    cells << (value ? Text(*value, column.unit, power) : QString());
  }
  return cells;
}

// QSettings can be neither copied nor moved. Returning the temporary directly builds it in the
// caller; a named local would not compile here.
QSettings ProgramSettings() {
  return QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui"));
}

}  // namespace

ResultsTable::ResultsTable(QWidget* parent) : QDockWidget(QStringLiteral("Results"), parent) {
  // QMainWindow identifies docks by object name when it saves and restores a layout, so a new name
  // would lose any saved place.
  setObjectName(QStringLiteral("resultsDock"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* tools = new QToolBar(body);
  QAction* copy = tools->addAction(QStringLiteral("&Copy"), this, &ResultsTable::Copy);
  copy->setToolTip(
      QStringLiteral("Copy the chosen rows, or the whole table, as tab-separated text (Ctrl+C)"));
  QAction* save =
      tools->addAction(QStringLiteral("&Save as CSV..."), this, &ResultsTable::SaveAsCsv);
  save->setObjectName(QStringLiteral("saveCsv"));
  layout->addWidget(tools);

  const std::vector<ResultsColumn>& columns = ResultsColumns();
  // UpdateColumns, called at the end of the constructor, indexes this vector by column, so it
  // needs its full size before then.
  has_value_.assign(columns.size(), false);
  table_ = new QTableWidget(0, static_cast<int>(columns.size()), body);
  table_->setObjectName(QStringLiteral("resultsTable"));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto* item = new QTableWidgetItem(columns[i].heading);
    if (!columns[i].tooltip.isEmpty()) item->setToolTip(columns[i].tooltip);
    table_->setHorizontalHeaderItem(static_cast<int>(i), item);
  }
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->horizontalHeader()->setToolTip(QStringLiteral("Right-click to show or hide columns"));
  connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
          &ResultsTable::ShowHeaderMenu);
  // Ctrl+C anywhere in the dock copies, whichever of its widgets has the focus.
  auto* copy_key = new QAction(this);
  copy_key->setShortcut(QKeySequence::Copy);
  copy_key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy_key, &QAction::triggered, this, &ResultsTable::Copy);
  addAction(copy_key);
  // The row is -1 when no cell is current. The plot number is read from the row's first cell,
  // where AddRow put it; zero or less means that the row has no plot.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row < 0) return;
    const QVariant plot = table_->item(row, 0)->data(Qt::UserRole);
    if (plot.toInt() <= 0) return;
    Q_EMIT PlotChosen(plot.toInt());
    // The plot comes forward; the keyboard stays with the table.
    table_->setFocus(Qt::OtherFocusReason);
  });
  layout->addWidget(table_);
  setWidget(body);

  const QStringList hidden = ProgramSettings().value(QLatin1String(kHiddenKey)).toStringList();
  // A missing key and an empty stored list both read as an empty list. Only contains() tells a
  // first session, which takes the columns' own defaults, from one where the user left nothing
  // hidden.
  if (ProgramSettings().contains(QLatin1String(kHiddenKey))) {
    hidden_ = QSet<QString>(hidden.begin(), hidden.end());
  } else {
    for (const ResultsColumn& column : columns) {
      if (!column.shown_at_first) hidden_.insert(Name(column.field->name));
    }
  }
  UpdateColumns();
}

int ResultsTable::rows() const { return table_->rowCount(); }

// After data sets 1 to 3 last_set_ is 3, so the next run's data set 1 shows as 4. A run that adds
// no rows leaves last_set_ alone and uses up no numbers.
void ResultsTable::BeginRun() { set_offset_ = last_set_; }

bool ResultsTable::KindShown(std::size_t i) const {
  // Until an S21 row comes, the table is the classic run's.
  const ResultsColumn& column = ResultsColumns()[i];
  // The classic test fails only while the table holds S21 rows alone. The S21 test needs an S21
  // row and, for an s21_one_kind column, a value in some row as well. A column marked as both
  // shows as soon as either test passes.
  return (column.classic && (has_classic_ || !has_s21_)) ||
         (column.s21 && has_s21_ && (!column.s21_one_kind || has_value_[i]));
}

void ResultsTable::UpdateColumns() {
  const std::vector<ResultsColumn>& columns = ResultsColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // All three conditions must hold. Nothing here changes hidden_, so a column that is absent for
    // want of rows or values keeps the user's choice for when they come.
    const bool shown = KindShown(i) && !hidden_.contains(Name(columns[i].field->name)) &&
                       (!columns[i].reading || has_value_[i]);
    table_->setColumnHidden(static_cast<int>(i), !shown);
  }
}

// Showing a column only lifts the user's hiding; its kind or a reading without values can still
// keep it off the screen. The whole hidden set is stored at each change, so from the first change
// on it replaces the columns' defaults in later sessions.
void ResultsTable::SetColumnShown(std::string_view field_name, bool shown) {
  const QString name = Name(field_name);
  if (shown) {
    hidden_.remove(name);
  } else {
    hidden_.insert(name);
  }
  ProgramSettings().setValue(QLatin1String(kHiddenKey),
                             QStringList(hidden_.begin(), hidden_.end()));
  UpdateColumns();
}

// Tells what is on screen now, not what the user asked for. A negative index from ResultsColumnOf
// counts as not shown.
bool ResultsTable::ColumnShown(std::string_view field_name) const {
  const int column = ResultsColumnOf(field_name);
  return column >= 0 && !table_->isColumnHidden(column);
}

void ResultsTable::ShowHeaderMenu(const QPoint& at) {
  QMenu menu(this);
  const std::vector<ResultsColumn>& columns = ResultsColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!KindShown(i)) continue;
    const ResultsColumn& column = columns[i];
    const std::string_view name = column.field->name;
    QAction* action = menu.addAction(column.heading);
    action->setCheckable(true);
    // The tick shows the user's choice, not the present visibility: a reading's column without
    // values can be ticked and still be absent.
    action->setChecked(!hidden_.contains(Name(name)));
    // Connected after setChecked, so the initial tick does not run SetColumnShown and write the
    // settings. The closure keeps a view of the field's name, whose text must last as long as the
    // menu is open.
    connect(action, &QAction::toggled, this,
            [this, name](bool shown) { SetColumnShown(name, shown); });
  }
  menu.exec(table_->horizontalHeader()->mapToGlobal(at));
}

// Appends at the end, so row i belongs to records_[i] as long as each Add method adds one record
// and one row. The cells must come in column order, at least one and no more than there are
// columns.
void ResultsTable::AddRow(const QStringList& cells, int plot_number) {
  const std::vector<ResultsColumn>& columns = ResultsColumns();
  const int row = table_->rowCount();
  const int warnings = ResultsColumnOf("warnings");
  table_->insertRow(row);
  for (int column = 0; column < cells.size(); ++column) {
    auto* item = new QTableWidgetItem(cells[column]);
    const ResultsColumn& about = columns[static_cast<std::size_t>(column)];
    // Numeric columns up to and including the file column keep the default alignment.
    if (about.number && column > ResultsColumnOf("file")) {
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (column == warnings && !cells[column].isEmpty()) {
      item->setForeground(QColor(0xB0, 0x30, 0x00));
    }
    // Flags are only ever set, since rows are not removed: once a column has had a value it counts
    // as filled for the rest of the session.
    if (!cells[column].isEmpty()) has_value_[static_cast<std::size_t>(column)] = true;
    table_->setItem(row, column, item);
  }
  table_->item(row, 0)->setData(Qt::UserRole, plot_number);
  // Comes after the cells are in, because this row may bring the first value of a reading's column
  // and so make it visible.
  UpdateColumns();
  table_->resizeColumnsToContents();
  table_->scrollToItem(table_->item(row, 0));
}

// The maximum keeps last_set_ right when several rows share a data set or come out of order. With
// an offset of 3, data set 2 shows as 5, and a later row of data set 1 shows as 4 but leaves
// last_set_ at 5.
void ResultsTable::SetDataSet(QStringList& cells, int data_set) {
  last_set_ = std::max(last_set_, set_offset_ + data_set);
  cells[ResultsColumnOf("data_set")] = QString::number(set_offset_ + data_set);
}

// The name goes into the cells before AddRow copies them into items; the tooltip has to wait until
// the item exists.
int ResultsTable::AddFileRow(QStringList& cells, const std::string& path, int plot_number) {
  const int file = ResultsColumnOf("file");
  cells[file] = QFileInfo(QString::fromStdString(path)).fileName();
  AddRow(cells, plot_number);
  const int row = table_->rowCount() - 1;
  table_->item(row, file)->setToolTip(QString::fromStdString(path));
  return row;
}

void ResultsTable::AddPort(const PortRecord& r, int file_points) {
  // Set before the row is added, since AddRow ends in UpdateColumns, which asks for these flags.
  // Set later, the columns of a first row's kind could stay hidden until the next row.
  has_classic_ = true;
  records_.emplace_back(r);
  // Only the stored copy gets the offset, for the CSV output. The caller's record keeps the run's
  // own number, and SetDataSet below must be given that one, or the offset would be added twice.
  std::get<PortRecord>(records_.back()).data_set += set_offset_;
  const QString unit = QString::fromStdString(r.frequency_unit).trimmed();
  const std::optional<int> power = HertzPower(unit);
  QStringList cells = Cells(r, power);
  SetDataSet(cells, r.data_set);
  // A port that could not be fitted still shows where it was looked for.
  if (!r.fit_failure.empty() && std::isfinite(r.result.FL)) {
    cells[ResultsColumnOf("FL")] = Text(results::Number{r.result.FL}, ColumnUnit::kHertz, power);
  }
  const int row = AddFileRow(cells, r.file, r.plot_number);
  // With a unit HertzPower does not know, the cells hold unscaled numbers, so the tooltips name
  // the unit they are in. A blank unit gives nothing to name and adds no tooltip.
  if (!power && !unit.isEmpty()) {
    for (const char* name : {"FL", "sigma_FL", "line_phase_slope"}) {
      table_->item(row, ResultsColumnOf(name))
          ->setToolTip(QStringLiteral("In the file's unit, %1").arg(unit));
    }
  }
  if (r.reading.used && r.reading.band) {
    QTableWidgetItem* points = table_->item(row, ResultsColumnOf("points"));
    // Starts from the item's own font, so nothing but the slant changes. The italics mark a count
    // that covers the fit band only; the total of the file is named when file_points is above
    // zero.
    QFont italic = points->font();
    italic.setItalic(true);
    points->setFont(italic);
    points->setToolTip(file_points > 0
                           ? QStringLiteral("%1 points in the fit band, of %2 in the file")
                                 .arg(r.points)
                                 .arg(file_points)
                           : QStringLiteral("%1 points in the fit band").arg(r.points));
  }
}

void ResultsTable::AddAverages(const AveragesRecord& r) {
  has_classic_ = true;
  records_.emplace_back(r);
  std::get<AveragesRecord>(records_.back()).data_set += set_offset_;
  // No power is passed, so the numbers are shown as the record holds them.
  QStringList cells = Cells(r, std::nullopt);
  SetDataSet(cells, r.data_set);
  cells[ResultsColumnOf("port")] = QStringLiteral("1+2");
  const int file = ResultsColumnOf("file");
  cells[file] = QStringLiteral("averages");
  // Plot number 0 makes choosing this row ask for no plot window.
  AddRow(cells, 0);
  table_->item(table_->rowCount() - 1, file)->setToolTip(QString::fromStdString(r.file));
}

void ResultsTable::AddS21(const S21Record& r) {
  has_s21_ = true;
  records_.emplace_back(r);
  // As in AddPort, the stored copy carries the number counted across runs, while SetDataSet below
  // works from the run's own number.
  std::get<S21Record>(records_.back()).data_set += set_offset_;
  const QString unit = QString::fromStdString(r.frequency_unit).trimmed();
  const std::optional<int> power = HertzPower(unit);
  QStringList cells = Cells(r, power);
  SetDataSet(cells, r.data_set);
  const int row = AddFileRow(cells, r.file, r.plot_number);
  if (!power && !unit.isEmpty()) {
    for (const char* name : {"FL", "sigma_FL", "delay", "sigma_delay"}) {
      table_->item(row, ResultsColumnOf(name))
          ->setToolTip(QStringLiteral("In the file's unit, %1").arg(unit));
    }
  }
}

// Header and Rows both take their columns from here, which keeps headings and cells aligned.
std::vector<int> ResultsTable::ShownColumns() const {
  std::vector<int> shown;
  for (int column = 0; column < table_->columnCount(); ++column) {
    if (!table_->isColumnHidden(column)) shown.push_back(column);
  }
  return shown;
}

QStringList ResultsTable::Header() const {
  QStringList header;
  for (const int column : ShownColumns()) {
    header << ResultsColumns()[static_cast<std::size_t>(column)].heading;
  }
  return header;
}

// The first entry is the header even when there are no rows or none is chosen, so the result is
// never empty.
std::vector<QStringList> ResultsTable::Rows(bool chosen_only) const {
  std::vector<QStringList> rows{Header()};
  const std::vector<int> columns = ShownColumns();
  for (int row = 0; row < table_->rowCount(); ++row) {
    if (chosen_only && !table_->selectionModel()->isRowSelected(row)) continue;
    QStringList cells;
    for (const int column : columns) {
      // QTableWidget gives null for a cell that was never set; it becomes an empty text so the row
      // keeps its width.
      const QTableWidgetItem* item = table_->item(row, column);
      cells << (item == nullptr ? QString() : item->text());
    }
    rows.push_back(cells);
  }
  return rows;
}

QString ResultsTable::ToTabSeparated(bool chosen_only) const {
  QString text;
  // Takes each row by value because its cells are changed. A tab inside a cell would read as a
  // column break when pasted, so it becomes a blank. Every line ends in a newline, the last one
  // too.
  for (QStringList cells : Rows(chosen_only)) {
    for (QString& cell : cells) cell.replace('\t', ' ');
    text += cells.join('\t') + '\n';
  }
  return text;
}

// An empty table and one with both kinds of rows count as reflection records.
results::RunRecords ResultsTable::FileRecords() const {
  // A table of transmission and notch rows alone is a file of their records.
  return has_s21_ && !has_classic_ ? results::RunRecords::kS21 : results::RunRecords::kReflection;
}

// Replays the records in row order, as a run would report them. Each variant holds one kind, so
// exactly one of the three tests succeeds per record. The table keeps no trace points, so the
// writer is given a source that yields an empty trace.
void ResultsTable::WriteRecords(ResultsObserver& file) const {
  const auto no_trace = [] { return PortTrace{}; };
  for (const TableRecord& record : records_) {
    if (const auto* port = std::get_if<PortRecord>(&record)) file.PortAnalysed(*port, no_trace);
    if (const auto* averages = std::get_if<AveragesRecord>(&record)) file.AveragesFormed(*averages);
    if (const auto* s21 = std::get_if<S21Record>(&record)) file.S21Analysed(*s21, no_trace);
  }
}

QString ResultsTable::ToCsv() const {
  // Declared before the file so that it outlives the writer using it. The text is taken only after
  // Close, so that whatever Close writes is included; if the writer cannot be made the result is
  // empty.
  std::ostringstream out;
  Outcome<std::unique_ptr<results::ResultsFile>> file =
      results::ResultsFile::OnStream(out, "the table", results::ResultsFormat::kCsv, FileRecords());
  if (!file) return {};
  WriteRecords(**file);
  (*file)->Close();
  return QString::fromStdString(out.str());
}

void ResultsTable::Copy() {
  // With no selection the whole table is copied; the line of headings comes first in both cases.
  const bool chosen = table_->selectionModel()->hasSelection();
  QApplication::clipboard()->setText(ToTabSeparated(chosen));
}

Outcome<void> ResultsTable::WriteCsv(const QString& path) const {
  // The results file's own writer, so the file is the one the command's
  // --results writes for the same records.
  Outcome<std::unique_ptr<results::ResultsFile>> file = results::ResultsFile::Create(
      QFile::encodeName(path).toStdString(), results::ResultsFormat::kCsv, FileRecords());
  if (!file) return file.refusal();
  // A file that cannot be created gives a refusal above. A FatalError thrown while writing or
  // closing is turned into one here, so the caller has a single kind of failure to handle.
  try {
    WriteRecords(**file);
    (*file)->Close();
  } catch (const FatalError& error) {
    return Refusal{0, error.what()};
  }
  return {};
}

void ResultsTable::SaveAsCsv() {
  QFileDialog dialog(this, QStringLiteral("Save results"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("CSV file (*.csv)"));
  // Added when the typed name has no suffix: "run" becomes "run.csv".
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(QStringLiteral("results.csv"));
  // Cancelling ends without a message. After that only a failure is reported; a successful save
  // closes quietly.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  if (const Outcome<void> written = WriteCsv(dialog.selectedFiles().first()); !written) {
    QMessageBox::warning(this, QStringLiteral("Save results"),
                         QString::fromStdString(written.refusal().reason));
  }
}

}  // namespace velor::qt
