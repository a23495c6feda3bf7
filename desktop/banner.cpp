/*
 * Draws the program's pictures in code rather than loading them from image files. One chart
 * routine, which scales with the box it is given, serves both the banner and the icon. The banner
 * is painted in colour depth and then reduced to two colours; the icon is drawn separately at each
 * of its sizes. The widget renders the banner once, when it is built, and afterwards only scales
 * that image.
 */
#include "desktop/banner.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <cmath>

namespace velor::qt {
namespace {

// A minimal Smith chart in the square `box`: the unit circle, the real
// axis, the r = 1 circle, two reactance arcs, and a Q circle with a few
// measured points on it.
void DrawChart(QPainter& painter, const QRectF& box, double line_width) {
  const double r = box.width() / 2;
  const QPointF centre = box.center();
  painter.setPen(QPen(Qt::black, line_width));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, r, r);
  painter.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
  // Centred halfway to the right edge with half the radius, this circle passes through the chart's
  // centre and its rightmost point.
  painter.drawEllipse(QPointF(centre.x() + r / 2, centre.y()), r / 2, r / 2);
  // Reactance x = +-1: circles of radius r centred at (1, +-1), inside the chart.
  painter.save();
  QPainterPath inside;
  inside.addEllipse(centre, r, r);
  // Both reactance circles reach beyond the chart, so they are clipped to it. The restore below
  // lifts the clip again, before the Q circle and its points are drawn.
  painter.setClipPath(inside);
  painter.drawEllipse(QPointF(centre.x() + r, centre.y() - r), r, r);
  painter.drawEllipse(QPointF(centre.x() + r, centre.y() + r), r, r);
  painter.restore();
  // The Q circle, touching the chart's edge at the detuned point.
  const double q = r * 0.42;
  const QPointF q_centre(centre.x() - r + q, centre.y() - q * 0.25);
  painter.setPen(QPen(Qt::black, line_width * 1.6));
  painter.drawEllipse(q_centre, q, q);
  painter.setBrush(Qt::black);
  painter.setPen(Qt::NoPen);
  // The angles run from 0.5 to 4.9 radians, clockwise on the screen because y grows downwards,
  // which leaves a gap in the points at the upper right.
  for (int i = 0; i < 9; ++i) {
    const double angle = 0.5 + i * 0.55;
    painter.drawEllipse(
        QPointF(q_centre.x() + q * std::cos(angle), q_centre.y() + q * std::sin(angle)),
        line_width * 1.8, line_width * 1.8);
  }
}

}  // namespace

QImage DrawBanner() {
  QImage image(489, 240, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is converted below.
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    // The pen is 3 wide and reaches 1.5 to either side, so the frame's outer edge falls on 0 and
    // on 489 by 240, the image's own border.
    painter.drawRect(QRectF(1.5, 1.5, 486, 237));
    DrawChart(painter, QRectF(22, 22, 196, 196), 2);

    QFont title;
    title.setFamilies(QStringList{"Liberation Sans", "Arial", "DejaVu Sans"});
    title.setPixelSize(64);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(240, 40, 240, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("VELOR"));
    QFont notice = title;
    notice.setPixelSize(19);
    notice.setBold(false);
    painter.setFont(notice);
    painter.drawText(QRectF(242, 126, 240, 90), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Q factor of microwave resonators from reflection data"));
  }
  return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// Needs the application object to exist already, since it paints on QPixmap.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, size, size));
    // The margin is 1 pixel at size 16 and 8 at size 128. The line width is held at 1 or more: 16
    // / 40 would give 0.4, while 128 gives 3.2.
    const double margin = size / 16.0;
    DrawChart(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin),
              std::max(1.0, size / 40.0));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

BannerView::BannerView(QWidget* parent) : QWidget(parent), banner_(DrawBanner()) {}

void BannerView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The largest size of the same proportions that fits, then centred: a widget of 978 by 600 gets
  // a picture of 978 by 480, 60 pixels from the top.
  QSizeF size = banner_.size();
  size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
  const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                      size.height());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, banner_);
}

}  // namespace velor::qt
