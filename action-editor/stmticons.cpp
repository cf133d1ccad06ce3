/*
 * Draws the 24-pixel tab icons of the condition and execution pages in code. Each icon is a
 * rounded square filled with a light shade of its half's tint and outlined in a darker shade. A
 * glyph goes on top in a still darker, thicker stroke. Condition pages share a blue tint and
 * execution pages an orange one. Any page index without a glyph of its own, 0 included, gets the
 * crossed circle drawn by none.
 */
#include "stmticons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

constexpr int Size = 24;

QIcon draw(const QColor &tint, const std::function<void(QPainter &)> &body) {
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame pen is the tint darkened and the fill is the tint lightened, so all icons of one
    // half share the same frame.
    p.setPen(QPen(tint.darker(160), 1.2));
    p.setBrush(tint.lighter(170));
    // The square is inset by 1.5 so that the 1.2-wide frame stroke stays inside the 24-pixel
    // pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, Size - 3, Size - 3), 4, 4);
    p.setPen(QPen(tint.darker(200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Glyphs are outlines unless a body sets its own brush, as the remote key does.
    p.setBrush(Qt::NoBrush);
    body(p);
    return QIcon(pm);
}

// A circle with a stroke through it: nothing to test or to do.
void none(QPainter &p) {
    p.drawEllipse(QRectF(6, 6, 12, 12));
    p.drawLine(QPointF(8, 16), QPointF(16, 8));
}

} // namespace

QIcon stmtConditionIcon(int page) {
    const QColor tint(70, 130, 200);
    switch (page) {
    case 1: // distance: a double arrow between two walls
        return draw(tint, [](QPainter &p) {
            p.drawLine(QPointF(5, 6), QPointF(5, 18));
            p.drawLine(QPointF(19, 6), QPointF(19, 18));
            p.drawLine(QPointF(7, 12), QPointF(17, 12));
            p.drawPolyline(QPolygonF({QPointF(10, 9), QPointF(7, 12), QPointF(10, 15)}));
            p.drawPolyline(QPolygonF({QPointF(14, 9), QPointF(17, 12), QPointF(14, 15)}));
        });
    case 2: // sound level: a microphone
        return draw(tint, [](QPainter &p) {
            p.drawRoundedRect(QRectF(9.5, 4.5, 5, 9), 2.5, 2.5);
            // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock:
            // starting at 180 and sweeping 180 draws the lower half, the microphone's cradle.
            p.drawArc(QRectF(6.5, 7.5, 11, 9), 180 * 16, 180 * 16);
            p.drawLine(QPointF(12, 16.5), QPointF(12, 19.5));
            p.drawLine(QPointF(9, 19.5), QPointF(15, 19.5));
        });
    case 3: // touch and proximity: a button being pressed
        return draw(tint, [](QPainter &p) {
            p.drawRect(QRectF(5.5, 14.5, 13, 4));
            p.drawLine(QPointF(12, 5), QPointF(12, 12));
            p.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(12, 12), QPointF(15, 9)}));
        });
    case 4: // remote key: a handset with keys
        return draw(tint, [](QPainter &p) {
            p.drawRoundedRect(QRectF(8.5, 4.5, 7, 15), 2, 2);
            // Filled with the pen colour so that the keys show as solid dots.
            p.setBrush(p.pen().color());
            p.drawEllipse(QPointF(12, 8), 1.2, 1.2);
            p.drawEllipse(QPointF(12, 12), 1, 1);
            p.drawEllipse(QPointF(12, 15.5), 1, 1);
        });
    case 5: // acceleration: three axes
        return draw(tint, [](QPainter &p) {
            p.drawLine(QPointF(10, 14), QPointF(10, 4));
            p.drawLine(QPointF(10, 14), QPointF(20, 14));
            p.drawLine(QPointF(10, 14), QPointF(4, 20));
        });
    default:
        return draw(tint, none);
    }
}

QIcon stmtExecutionIcon(int page) {
    const QColor tint(210, 120, 50);
    switch (page) {
    case 1: // motion: a small figure
        return draw(tint, [](QPainter &p) {
            p.drawEllipse(QPointF(12, 6.5), 2, 2);
            p.drawLine(QPointF(12, 9), QPointF(12, 14));
            p.drawLine(QPointF(7, 10), QPointF(17, 10));
            p.drawLine(QPointF(12, 14), QPointF(8, 19));
            p.drawLine(QPointF(12, 14), QPointF(16, 19));
        });
    case 2: // sound output: a loudspeaker
        return draw(tint, [](QPainter &p) {
            p.drawPolygon(QPolygonF({QPointF(5, 10), QPointF(8, 10), QPointF(12, 6), QPointF(12, 18),
                                     QPointF(8, 14), QPointF(5, 14)}));
            // A start of -60 degrees with a span of 120 centres each arc on three o'clock, so the
            // arcs bulge to the right; the second, larger rect makes the outer wave.
            p.drawArc(QRectF(11, 8, 6, 8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(11, 5, 9, 14), -60 * 16, 120 * 16);
        });
    case 3: // wait: a clock
        return draw(tint, [](QPainter &p) {
            p.drawEllipse(QRectF(5, 5, 14, 14));
            p.drawLine(QPointF(12, 12), QPointF(12, 7.5));
            p.drawLine(QPointF(12, 12), QPointF(15.5, 13.5));
        });
    case 4: // jump: a bent arrow
        return draw(tint, [](QPainter &p) {
            QPainterPath path(QPointF(6, 18));
            path.lineTo(6, 9);
            path.lineTo(17, 9);
            p.drawPath(path);
            p.drawPolyline(QPolygonF({QPointF(14, 6), QPointF(17, 9), QPointF(14, 12)}));
        });
    default:
        return draw(tint, none);
    }
}
