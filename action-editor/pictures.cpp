/*
 * Draws the program's icons and glyphs at run time with QPainter into transparent pixmaps. The
 * statement icons share draw: a tile tinted by category, then a body drawn with a darker
 * round-capped pen and no brush. Condition and execution icons differ only in tint and body, and
 * any page outside the drawn cases gets the crossed-circle glyph. The window's port glyph,
 * tool-bar glyphs and logo are painted directly, each at its own size.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

// Every statement icon is 24 by 24 pixels.
constexpr int Size = 24;

// The tile is drawn first, with a light fill. The body's pen is then set and the brush cleared, so
// body shapes are outlines unless the body sets a brush of its own.
QIcon draw(const QColor &tint, const std::function<void(QPainter &)> &body) {
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // darker(160) and lighter(170) derive the border and fill from the single tint; darker(200)
    // halves its brightness for the body strokes.
    p.setPen(QPen(tint.darker(160), 1.2));
    p.setBrush(tint.lighter(170));
    // The 1.5 inset keeps the tile's border inside the 24-pixel pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, Size - 3, Size - 3), 4, 4);
    p.setPen(QPen(tint.darker(200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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

namespace velmora {

// ---- the statement editor ----

QIcon stmtConditionIcon(int page) {
    const QColor tint(70, 130, 200);
    // Only pages 1 to 5 have a drawing; 0, negative or higher pages fall to default.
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
            // Arc angles are in sixteenths of a degree: starting at 180° and sweeping 180° draws
            // the lower half, the microphone's cradle.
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
            // The brush takes the pen's colour, so the keys come out as solid dots.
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
            // Both arcs run from -60° to +60°, to the right of the cone, as sound waves of two
            // sizes.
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

// ---- the window ----

// Port glyph: a socket that is lit when the port is open.
QPixmap portGlyph(bool open) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The socket is green when open and grey otherwise; its outline is the same colour at
    // darker(140).
    const QColor c = open ? QColor(0x1f, 0x9e, 0x4a) : QColor(0x8a, 0x8a, 0x8a);
    p.setPen(QPen(c.darker(140), 1.5));
    p.setBrush(c);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 7, 2, 6));
    p.drawRect(QRectF(11.5, 7, 2, 6));
    return pm;
}

// Tool-bar glyphs, one small drawing per command.
QPixmap toolGlyph(int which) {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x33, 0x4e, 0x7a);
    p.setPen(QPen(ink, 1.2));
    // Indices 0 to 4 have their own drawings; any other value draws the download arrow.
    switch (which) {
    case 0: { // new: a sheet with a folded corner
        QPainterPath sheet;
        sheet.moveTo(3, 1.5);
        sheet.lineTo(11, 1.5);
        sheet.lineTo(15, 5.5);
        sheet.lineTo(15, 16.5);
        sheet.lineTo(3, 16.5);
        sheet.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.drawLine(QPointF(11, 1.5), QPointF(11, 5.5));
        p.drawLine(QPointF(11, 5.5), QPointF(15, 5.5));
        break;
    }
    case 1: // open: a folder
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.drawRect(QRectF(1.5, 5, 15, 10.5));
        p.drawRect(QRectF(1.5, 3, 6, 2));
        break;
    case 2: // save: a disk
    case 3: // save as: a disk with a pen stroke
        p.setBrush(QColor(0x4a, 0x78, 0xc0));
        p.drawRect(QRectF(2, 2, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 8, 5));
        // Save and Save as share the disk; only Save as adds the red stroke.
        if (which == 3) {
            p.setPen(QPen(QColor(0xd0, 0x40, 0x30), 2));
            p.drawLine(QPointF(8, 14), QPointF(16, 8));
        }
        break;
    case 4: // settings: a gear-like wheel
        p.setBrush(QColor(0x9a, 0x9a, 0x9a));
        // Eight teeth at 45° steps around the centre (9, 9). Each is drawn between save and
        // restore, so every rotation starts from the unrotated painter.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(9, 9);
            p.rotate(45.0 * i);
            p.drawRect(QRectF(-1.5, -8, 3, 4));
            p.restore();
        }
        p.drawEllipse(QPointF(9, 9), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(9, 9), 2, 2);
        break;
    default: { // download: an arrow into a tray
        p.setPen(QPen(QColor(0x1f, 0x9e, 0x4a), 2.5));
        p.drawLine(QPointF(9, 1.5), QPointF(9, 11));
        QPainterPath head;
        head.moveTo(4, 7);
        head.lineTo(9, 12.5);
        head.lineTo(14, 7);
        p.drawPath(head);
        p.setPen(QPen(ink, 1.5));
        p.drawLine(QPointF(2, 12), QPointF(2, 16));
        p.drawLine(QPointF(2, 16), QPointF(16, 16));
        p.drawLine(QPointF(16, 16), QPointF(16, 12));
        break;
    }
    }
    return pm;
}

// The logo: a rounded square with a stylised robot head.
QPixmap logoPicture() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With no pen, the logo is drawn from fills alone.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x6a, 0x1b));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 10, 18, 14), 3, 3);
    p.drawRect(QRectF(15, 5, 2, 5));
    p.drawEllipse(QPointF(16, 5), 2, 2);
    // The eyes and mouth use the tile's orange, so they look cut out of the white head.
    p.setBrush(QColor(0xe0, 0x6a, 0x1b));
    p.drawEllipse(QPointF(12, 16), 2, 2);
    p.drawEllipse(QPointF(20, 16), 2, 2);
    p.drawRect(QRectF(12, 20, 8, 1.5));
    return pm;
}

} // namespace velmora
