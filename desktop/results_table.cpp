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
#include <cmath>

namespace velor::qt {
namespace {

const QStringList kHeader = {"Set", "Port", "File", "N",  "FL", "QL",       "DQL",
                             "Q0",  "DQ0",  "K",    "DK", "KS", "Coupling", "Warnings"};
constexpr int kFirstValueColumn = 3;

// Seven significant digits: every digit a 32-bit value holds.
QString Number(float value) {
  if (!std::isfinite(value)) return QString::number(static_cast<double>(value));
  return QString::number(static_cast<double>(value), 'g', 7);
}

QString Joined(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list << QString::fromStdString(text).trimmed();
  return list.join(QStringLiteral("; "));
}

QString CsvField(const QString& text) {
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n')) return text;
  QString quoted = text;
  quoted.replace('"', QStringLiteral("\"\""));
  return '"' + quoted + '"';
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

  table_ = new QTableWidget(0, static_cast<int>(kHeader.size()), body);
  table_->setHorizontalHeaderLabels(kHeader);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeaderItem(4)->setToolTip(QStringLiteral("Loaded resonant frequency"));
  table_->horizontalHeaderItem(9)->setToolTip(
      QStringLiteral("Coupling coefficient; for the averages K1 / K2 combined"));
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

void ResultsTable::AddRow(const QStringList& cells, int plot_number, bool has_warnings) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  for (int column = 0; column < cells.size(); ++column) {
    auto* item = new QTableWidgetItem(cells[column]);
    if (column >= kFirstValueColumn && column < 12) {
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (has_warnings && column == 13) item->setForeground(QColor(0xB0, 0x30, 0x00));
    table_->setItem(row, column, item);
  }
  table_->item(row, 0)->setData(Qt::UserRole, plot_number);
  table_->resizeColumnsToContents();
  table_->scrollToItem(table_->item(row, 0));
}

void ResultsTable::AddPort(const PortRecord& r) {
  const QString unit = QString::fromStdString(r.frequency_unit).trimmed();
  QString warnings = Joined(r.warnings);
  if (!r.fit_failure.empty()) {
    warnings = QString::fromStdString(r.fit_failure).trimmed() +
               (warnings.isEmpty() ? QString() : QStringLiteral("; ") + warnings);
  }
  const bool fitted = r.fit_failure.empty();
  const auto value = [fitted](float v) { return fitted ? Number(v) : QString(); };
  const QString coupling = !fitted   ? QString()
                           : r.lossy ? QStringLiteral("lossy")
                                     : QStringLiteral("lossless");
  const QStringList cells = {QString::number(r.data_set),
                             QString::number(r.port),
                             QFileInfo(QString::fromStdString(r.file)).fileName(),
                             QString::number(r.points),
                             Number(r.FL) + (unit.isEmpty() ? QString() : ' ' + unit),
                             value(r.QL),
                             value(r.DQL),
                             value(r.Q0),
                             value(r.DQ0),
                             value(r.K),
                             value(r.DK),
                             value(r.KS),
                             coupling,
                             warnings};
  AddRow(cells, r.plot_number, !warnings.isEmpty());
  table_->item(table_->rowCount() - 1, 2)->setToolTip(QString::fromStdString(r.file));
}

void ResultsTable::AddAverages(const AveragesRecord& r) {
  const QString warnings = Joined(r.warnings);
  const QStringList cells = {QString::number(r.data_set),
                             QStringLiteral("1+2"),
                             QStringLiteral("averages"),
                             QString(),
                             QString(),
                             Number(r.QL),
                             Number(r.DQL),
                             Number(r.Q0),
                             Number(r.DQ0),
                             Number(r.K1) + QStringLiteral(" / ") + Number(r.K2),
                             Number(r.DK1) + QStringLiteral(" / ") + Number(r.DK2),
                             QString(),
                             QString(),
                             warnings};
  AddRow(cells, 0, !warnings.isEmpty());
}

std::vector<QStringList> ResultsTable::Rows() const {
  std::vector<QStringList> rows{kHeader};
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
  for (QStringList cells : Rows()) {
    for (QString& cell : cells) cell = CsvField(cell);
    text += cells.join(',') + QStringLiteral("\r\n");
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
