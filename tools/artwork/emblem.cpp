#include "emblem.h"

#include "gui/ChartFont.h"

#include <QFont>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace artwork {

const QColor kPaper(0xfc, 0xf8, 0xee);
const QColor kInk(0x1e, 0x1a, 0x17);
const QColor kCinnabar(0xa5, 0x25, 0x1b);

namespace {

constexpr double kPi = 3.14159265358979323846;

// A trigram as its three lines from the bottom (nearest the centre) outwards; true = unbroken.
struct Trigram {
    const char* name;
    std::array<bool, 3> lines;
};

// Later Heaven order clockwise from the top (south): 离 坤 兑 乾 坎 艮 震 巽.
constexpr std::array<Trigram, 8> kRing = {{
    {"離", {true, false, true}},
    {"坤", {false, false, false}},
    {"兌", {true, true, false}},
    {"乾", {true, true, true}},
    {"坎", {false, true, false}},
    {"艮", {false, false, true}},
    {"震", {true, false, false}},
    {"巽", {false, true, true}},
}};

} // namespace

void drawTaiji(QPainter& p, QPointF c, double r) {
    p.save();
    p.setPen(Qt::NoPen);
    // The light half, then the dark half bounded by the S curve of two half circles.
    p.setBrush(kPaper);
    p.drawEllipse(c, r, r);
    QPainterPath dark;
    dark.moveTo(c.x(), c.y() - r);
    dark.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90, 180);     // left half, top to bottom
    dark.arcTo(QRectF(c.x() - r / 2, c.y(), r, r), 270, 180);            // lower bulge back to the centre
    dark.arcTo(QRectF(c.x() - r / 2, c.y() - r, r, r), 270, -180);       // upper hollow back to the top
    dark.closeSubpath();
    p.setBrush(kInk);
    p.drawPath(dark);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(c.x(), c.y() + r / 2), r / 7, r / 7);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(c.x(), c.y() - r / 2), r / 7, r / 7);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, std::max(1.0, r / 40)));
    p.drawEllipse(c, r, r);
    p.restore();
}

void drawEmblem(QPainter& p, QPointF c, double radius, bool names) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double inner = radius * 0.56;  // the sign's ring
    const double barIn = radius * 0.66;  // trigram lines between barIn and barOut
    const double barOut = radius * 0.93;

    // Ring plate.
    p.setPen(QPen(kCinnabar, std::max(1.0, radius / 60)));
    p.setBrush(QColor(0xf5, 0xea, 0xd3));
    p.drawEllipse(c, radius, radius);
    p.setBrush(kPaper);
    p.drawEllipse(c, inner * 1.06, inner * 1.06);
    drawTaiji(p, c, inner);

    // Trigrams: each line a bar across the ray, the broken ones with a gap in the middle.
    const double step = (barOut - barIn) / 3;
    const double thickness = step * 0.52;
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45.0);
        for (int line = 0; line < 3; ++line) {
            const double y = -(barIn + step * (line + 0.5));
            const double half = (-y) * std::tan(kPi / 8) * 0.64;
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            if (kRing[i].lines[line]) {
                p.drawRect(QRectF(-half, y - thickness / 2, 2 * half, thickness));
            } else {
                const double gap = half * 0.28;
                p.drawRect(QRectF(-half, y - thickness / 2, half - gap, thickness));
                p.drawRect(QRectF(gap, y - thickness / 2, half - gap, thickness));
            }
        }
        p.restore();
    }

    if (names) {
        QFont font;
        font.setFamilies(chartFontFamilies());
        font.setPixelSize(std::max(8, static_cast<int>(std::lround(radius * 0.15))));
        p.setFont(font);
        p.setPen(kCinnabar);
        const double at = radius * 1.13;
        for (int i = 0; i < 8; ++i) {
            const double angle = i * kPi / 4;
            const QPointF centre(c.x() + at * std::sin(angle), c.y() - at * std::cos(angle));
            const double box = radius * 0.24;
            p.drawText(QRectF(centre.x() - box, centre.y() - box, 2 * box, 2 * box), Qt::AlignCenter,
                       QString::fromUtf8(kRing[i].name));
        }
    }
    p.restore();
}

} // namespace artwork
