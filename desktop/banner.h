#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

namespace velor::qt {

// The product banner of the setup dialog: a monochrome picture of 489 by
// 240 pixels, a small Smith chart with a Q circle beside the program's name.
QImage DrawBanner();

// The program's window icon: the chart of the banner on its own.
QIcon ProgramIcon();

// Shows the banner scaled into the widget, its proportions kept.
class BannerView final : public QWidget {
 public:
  explicit BannerView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage banner_;
};

}  // namespace velor::qt
