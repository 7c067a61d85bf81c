#include "gui/PaintedIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// Draws into a square of 16 units (the painter is scaled to the requested size) in `ink`.
using Drawing = std::function<void(QPainter&, const QColor& ink)>;

class PaintedIconEngine : public QIconEngine {
public:
    explicit PaintedIconEngine(Drawing drawing) : drawing_(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QApplication::palette();
        const QColor ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                         mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::ButtonText);
        const double side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        drawing_(*painter, ink);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(drawing_); }

private:
    Drawing drawing_;
};

QIcon painted(Drawing drawing) { return QIcon(new PaintedIconEngine(std::move(drawing))); }

QPen stroke(const QColor& ink, double width) { return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

} // namespace

QIcon zorkanIcon() {
    // Fixed colours: the program's mark looks the same on every theme. Drawn at 64 units.
    return painted([](QPainter& p, const QColor&) {
        p.scale(16.0 / 64.0, 16.0 / 64.0);
        p.setPen(QPen(QColor(0x80, 0, 0), 2));
        p.setBrush(QColor(0xb2, 0x22, 0x22));
        p.drawEllipse(QRectF(2, 2, 60, 60));
        p.setPen(QPen(QColor(0, 0, 255), 3));
        p.setBrush(QColor(0xff, 0xf8, 0xdc));
        p.drawRect(QRectF(14, 14, 36, 36));
        p.setPen(QPen(QColor(0, 0, 255), 2));
        for (int x : {26, 38}) p.drawLine(QLineF(x, 14, x, 50));
        for (int y : {26, 38}) p.drawLine(QLineF(14, y, 50, y));
        p.fillRect(QRectF(27, 27, 10, 10), QColor(255, 255, 0));
    });
}

QIcon nowIcon() {
    return painted([](QPainter& p, const QColor& ink) {
        // Five sixths of a circle running clockwise, the gap at the upper right, and the arrowhead at
        // the arc's end near the top, pointing on clockwise.
        constexpr double kRadius = 5.2;
        constexpr double kEndDegrees = 105; // Qt and mathematical angles: counter-clockwise from 3 o'clock
        const QPointF centre(8, 8.4);
        p.setPen(stroke(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius),
                  static_cast<int>((kEndDegrees + 300) * 16), -300 * 16); // sixteenths of a degree
        const double end = kEndDegrees * M_PI / 180.0;
        const QPointF onArc(centre.x() + kRadius * std::cos(end), centre.y() - kRadius * std::sin(end));
        const QPointF ahead(std::sin(end), std::cos(end)); // the clockwise tangent, y pointing down
        const QPointF outward(std::cos(end), -std::sin(end));
        QPainterPath head;
        head.moveTo(onArc + 3.0 * ahead);
        head.lineTo(onArc - 0.6 * ahead + 2.6 * outward);
        head.lineTo(onArc - 0.6 * ahead - 2.6 * outward);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
    });
}

QIcon resetZoomIcon() {
    return painted([](QPainter& p, const QColor& ink) {
        // A magnifying glass: beside the zoom field it reads as "back to the plain size".
        p.setPen(stroke(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 9.5, 9.5));
        p.setPen(stroke(ink, 2.4));
        p.drawLine(QLineF(10.2, 10.2, 14.2, 14.2));
    });
}

QIcon computerIcon() {
    return painted([](QPainter& p, const QColor& ink) {
        p.setPen(stroke(ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 1, 1); // the screen
        p.drawLine(QLineF(8, 11.5, 8, 13.5));             // the neck
        p.drawLine(QLineF(4.5, 14, 11.5, 14));            // the foot
    });
}
