// Both pictures are drawn on a 64-unit grid and scaled, so every size keeps the same shapes.
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace ferrow::ui {

QPixmap ProgramPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // A house: roof and body.
    QPainterPath roof;
    roof.moveTo(8, 32);
    roof.lineTo(30, 12);
    roof.lineTo(52, 32);
    roof.closeSubpath();
    p.setBrush(QColor(255, 255, 128));
    p.drawPath(roof);
    p.drawRect(QRectF(14, 30, 32, 22));
    p.setBrush(QColor(0, 96, 96));
    p.drawRect(QRectF(26, 38, 9, 14));
    // A coin in front of it.
    p.setBrush(QColor(230, 180, 30));
    p.setPen(QPen(QColor(120, 80, 0), 2));
    p.drawEllipse(QPointF(46, 46), 12, 12);
    // The dollar sign as strokes, the same curves as in data/ferrowick.svg: no font needed.
    p.setBrush(Qt::NoBrush);
    QPainterPath ess;
    ess.moveTo(50.5, 41.8);
    ess.cubicTo(49.6, 39.9, 42, 39.2, 42, 42.9);
    ess.cubicTo(42, 46.5, 50, 45.6, 50, 49.2);
    ess.cubicTo(50, 53, 42.4, 52.4, 41.5, 50.3);
    p.setPen(QPen(QColor(120, 80, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(ess);
    p.setPen(QPen(QColor(120, 80, 0), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(46, 37.5), QPointF(46, 54.5));
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ProgramPixmap(size));
    return icon;
}

QPixmap CalculatorPixmap(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width / 24.0, height / 32.0);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(210, 210, 210));
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 27), 2, 2);
    p.setBrush(QColor(160, 220, 160));
    p.drawRect(QRectF(5, 5, 14, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) p.drawRect(QRectF(5 + col * 5, 13.5 + row * 4, 3.5, 2.5));
    }
    return pixmap;
}

}  // namespace ferrow::ui
