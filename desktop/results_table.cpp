#include "desktop/results_table.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "results/record_fields.h"
#include "results/record_text.h"

namespace velor::qt {
namespace {

using results::FieldValue;
using results::RecordField;

// A column: a heading of the results fields and the fields shown under it.
struct Column {
  QString heading;
  std::vector<const RecordField*> fields;
  bool right_aligned = false;
};

// The field's value in an empty record of a kind that has it: what kind of
// value the field holds.
FieldValue Sample(const RecordField& field) {
  return field.port.value != nullptr ? field.port.value(PortRecord{})
                                     : field.averages.value(AveragesRecord{});
}

std::vector<Column> MakeColumns() {
  std::vector<Column> columns;
  bool after_file = false;
  for (const RecordField& field : results::RecordFields()) {
    if (field.heading.empty()) continue;
    const QString heading = QString::fromUtf8(field.heading.data(), field.heading.size());
    auto column = std::find_if(columns.begin(), columns.end(),
                               [&](const Column& c) { return c.heading == heading; });
    if (column == columns.end()) {
      // Numbers stand right, apart from those that name the row with its file.
      const FieldValue sample = Sample(field);
      const bool number =
          std::holds_alternative<int>(sample) || std::holds_alternative<results::Number>(sample);
      columns.push_back({heading, {}, after_file && number});
      column = columns.end() - 1;
    }
    column->fields.push_back(&field);
    after_file = after_file || field.name == "file";
  }
  return columns;
}

// The columns, in the order of the results fields.
const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = MakeColumns();
  return columns;
}

int ColumnOf(std::string_view field_name) {
  const std::vector<Column>& columns = Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (const RecordField* field : columns[i].fields) {
      if (field->name == field_name) return static_cast<int>(i);
    }
  }
  return -1;
}

// Seven significant digits: every digit a 32-bit value holds.
QString Number(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  return QString::number(value, 'g', 7);
}

// A value as the table shows it; texts without the blanks around them, a
// list of texts joined by "; ".
QString Text(const FieldValue& value) {
  struct Visit {
    QString operator()(results::NoValue) const { return {}; }
    QString operator()(int v) const { return QString::number(v); }
    QString operator()(results::Number n) const { return Number(n.value); }
    QString operator()(const std::string& text) const {
      return QString::fromStdString(text).trimmed();
    }
    QString operator()(const std::vector<std::string>& texts) const {
      QStringList list;
      for (const std::string& text : texts) list << QString::fromStdString(text).trimmed();
      return list.join(QStringLiteral("; "));
    }
  };
  return std::visit(Visit{}, value);
}

// A cell for each column: the values of its fields that the record has, as
// the results files give them; numbers joined by " / ", texts by "; ".
template <typename Record>
QStringList Cells(const Record& record) {
  QStringList cells;
  for (const Column& column : Columns()) {
    QStringList parts;
    bool numbers = false;
    for (const RecordField* field : column.fields) {
      const std::optional<FieldValue> value = results::ValueOf(*field, record);
      if (!value) continue;
      numbers = numbers || std::holds_alternative<results::Number>(*value);
      if (QString text = Text(*value); !text.isEmpty()) parts << text;
    }
    cells << parts.join(numbers ? QStringLiteral(" / ") : QStringLiteral("; "));
  }
  return cells;
}

}  // namespace

ResultsTable::ResultsTable(QWidget* parent) : QDockWidget(QStringLiteral("Results"), parent) {
  setObjectName(QStringLiteral("resultsDock"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* tools = new QToolBar(body);
  QAction* copy = tools->addAction(QStringLiteral("&Copy"), this, &ResultsTable::CopyAll);
  copy->setToolTip(QStringLiteral("Copy the table as tab-separated text"));
  QAction* save =
      tools->addAction(QStringLiteral("&Save as CSV..."), this, &ResultsTable::SaveAsCsv);
  save->setObjectName(QStringLiteral("saveCsv"));
  layout->addWidget(tools);

  table_ = new QTableWidget(0, static_cast<int>(Columns().size()), body);
  table_->setHorizontalHeaderLabels(Header());
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeaderItem(ColumnOf("FL"))
      ->setToolTip(QStringLiteral("Loaded resonant frequency"));
  table_->horizontalHeaderItem(ColumnOf("K"))
      ->setToolTip(QStringLiteral("Coupling coefficient; for the averages K1 / K2 combined"));
  auto* copy_key = new QAction(table_);
  copy_key->setShortcut(QKeySequence::Copy);
  copy_key->setShortcutContext(Qt::WidgetShortcut);
  connect(copy_key, &QAction::triggered, this, &ResultsTable::CopyAll);
  table_->addAction(copy_key);
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row < 0) return;
    const QVariant plot = table_->item(row, 0)->data(Qt::UserRole);
    if (plot.toInt() > 0) Q_EMIT PlotChosen(plot.toInt());
  });
  layout->addWidget(table_);
  setWidget(body);
}

int ResultsTable::rows() const { return table_->rowCount(); }

void ResultsTable::AddRow(const QStringList& cells, int plot_number) {
  const int row = table_->rowCount();
  const int warnings = ColumnOf("warnings");
  table_->insertRow(row);
  for (int column = 0; column < cells.size(); ++column) {
    auto* item = new QTableWidgetItem(cells[column]);
    if (Columns()[static_cast<std::size_t>(column)].right_aligned) {
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (column == warnings && !cells[column].isEmpty()) {
      item->setForeground(QColor(0xB0, 0x30, 0x00));
    }
    table_->setItem(row, column, item);
  }
  table_->item(row, 0)->setData(Qt::UserRole, plot_number);
  table_->resizeColumnsToContents();
  table_->scrollToItem(table_->item(row, 0));
}

void ResultsTable::AddPort(const PortRecord& r) {
  QStringList cells = Cells(r);
  // The file by its name, its path in the tooltip.
  const int file = ColumnOf("file");
  cells[file] = QFileInfo(QString::fromStdString(r.file)).fileName();
  // The loaded frequency with the file's unit, for a port that could not be
  // fitted too: as the record holds it.
  const QString unit = QString::fromStdString(r.frequency_unit).trimmed();
  cells[ColumnOf("FL")] =
      Number(r.result.FL) + (unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
  AddRow(cells, r.plot_number);
  table_->item(table_->rowCount() - 1, file)->setToolTip(QString::fromStdString(r.file));
}

void ResultsTable::AddAverages(const AveragesRecord& r) {
  QStringList cells = Cells(r);
  cells[ColumnOf("port")] = QStringLiteral("1+2");
  cells[ColumnOf("file")] = QStringLiteral("averages");
  AddRow(cells, 0);
}

QStringList ResultsTable::Header() {
  QStringList header;
  for (const Column& column : Columns()) header << column.heading;
  return header;
}

std::vector<QStringList> ResultsTable::Rows() const {
  std::vector<QStringList> rows{Header()};
  for (int row = 0; row < table_->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < table_->columnCount(); ++column) {
      const QTableWidgetItem* item = table_->item(row, column);
      cells << (item == nullptr ? QString() : item->text());
    }
    rows.push_back(cells);
  }
  return rows;
}

QString ResultsTable::ToTabSeparated() const {
  QString text;
  for (QStringList cells : Rows()) {
    for (QString& cell : cells) cell.replace('\t', ' ');
    text += cells.join('\t') + '\n';
  }
  return text;
}

QString ResultsTable::ToCsv() const {
  QString text;
  for (const QStringList& cells : Rows()) {
    std::vector<std::string> line;
    for (const QString& cell : cells) line.push_back(cell.toStdString());
    text += QString::fromStdString(results::CsvLine(line)) + QStringLiteral("\r\n");
  }
  return text;
}

void ResultsTable::CopyAll() { QApplication::clipboard()->setText(ToTabSeparated()); }

std::optional<QString> ResultsTable::WriteCsv(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
  }
  const QByteArray bytes = ToCsv().toUtf8();
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
  }
  return std::nullopt;
}

void ResultsTable::SaveAsCsv() {
  QFileDialog dialog(this, QStringLiteral("Save results"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("CSV file (*.csv)"));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(QStringLiteral("results.csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  if (const auto error = WriteCsv(dialog.selectedFiles().first())) {
    QMessageBox::warning(this, QStringLiteral("Save results"), *error);
  }
}

}  // namespace velor::qt
