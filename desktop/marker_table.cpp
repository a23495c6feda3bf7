/*
 * Fills a docked, read-only table with one row per marker and measures the later rows against the
 * first. ShowMarkers rebuilds the whole table from its arguments and keeps none of them, so a
 * change of markers, trace or title shows up only after another call. The constructor makes such a
 * call without a trace, which leaves the column heads over an empty table.
 */
#include "desktop/marker_table.h"

#include <QHeaderView>
#include <QTableWidget>
#include <cmath>
#include <numbers>

namespace velor::qt {
namespace {

// A reflection of exactly zero gives minus infinity, not an error.
double Decibels(std::complex<double> s) { return 20.0 * std::log10(std::abs(s)); }
double Degrees(std::complex<double> s) { return std::arg(s) * 180.0 / std::numbers::pi; }

// A phase difference folded into (-180, 180].
double PhaseDifference(double a, double b) {
  // fmod keeps the sign of a - b, so both ends need folding: 170 against -170 gives 340 and
  // becomes -20, while -180 becomes 180.
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// The caller passes the new item to setItem, which makes the table its owner.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

MarkerTable::MarkerTable(QWidget* parent)
    : QDockWidget(QStringLiteral("Markers"), parent), table_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("markers"));
  table_->setObjectName(QStringLiteral("markerTable"));
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  setWidget(table_);
  ShowMarkers({}, nullptr, {});
}

void MarkerTable::ShowMarkers(const QString& title, const PortTrace* trace,
                              const std::vector<int>& points) {
  const QString unit =
      trace == nullptr || trace->frequency_unit.empty()
          ? QString()
          : QStringLiteral(" (%1)").arg(QString::fromStdString(trace->frequency_unit));
  const QStringList heads{QStringLiteral("Marker"),           QStringLiteral("Point"),
                          QStringLiteral("Frequency") + unit, QStringLiteral("|S| (dB)"),
                          QStringLiteral("Phase (deg)"),      QStringLiteral("\u0394f") + unit,
                          QStringLiteral("\u0394|S| (dB)"),   QStringLiteral("\u0394phase (deg)")};
  // clear() drops the column heads along with the cells, so they are set again on each call.
  table_->clear();
  table_->setColumnCount(static_cast<int>(heads.size()));
  table_->setHorizontalHeaderLabels(heads);
  setWindowTitle(title.isEmpty() ? QStringLiteral("Markers")
                                 : QStringLiteral("Markers: %1").arg(title));
  // The rows go before the null check, so a call without a trace leaves none from the trace shown
  // earlier.
  table_->setRowCount(0);
  if (trace == nullptr) return;
  int row = 0;
  for (int point : points) {
    if (point < 0 || point >= trace->size()) continue;
    const auto i = static_cast<std::size_t>(point);
    const auto first = static_cast<std::size_t>(points.front());
    table_->insertRow(row);
    const double f = trace->frequency[i];
    const std::complex<double> s = trace->measured[i];
    table_->setItem(row, 0, Cell(QString::number(row + 1)));
    // Indices count from 0 but are shown from 1: index 0 reads as point 1.
    table_->setItem(row, 1, Cell(QString::number(point + 1)));
    table_->setItem(row, 2, Cell(QString::number(f, 'g', 12)));
    table_->setItem(row, 3, Cell(QString::number(Decibels(s), 'f', 4)));
    table_->setItem(row, 4, Cell(QString::number(Degrees(s), 'f', 3)));
    // The first row is the reference itself, so its three difference cells stay empty.
    if (row > 0) {
      const std::complex<double> s1 = trace->measured[first];
      table_->setItem(row, 5, Cell(QString::number(f - trace->frequency[first], 'g', 10)));
      table_->setItem(row, 6, Cell(QString::number(Decibels(s) - Decibels(s1), 'f', 4)));
      table_->setItem(row, 7,
                      Cell(QString::number(PhaseDifference(Degrees(s), Degrees(s1)), 'f', 3)));
    }
    ++row;
  }
  table_->resizeColumnsToContents();
}

}  // namespace velor::qt
