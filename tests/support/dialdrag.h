#pragma once
// A drag of the dial as a hand makes it: the left button pressed on a circle round the dial's centre, then
// moved along that circle one whole pixel at a time. Near the knob one pixel turns the pointer by a few
// degrees, more than one position's step of a wide range.
#include "extdial.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>

namespace rig {

inline void dialMouse(TExtDial &dial, QEvent::Type type, QPoint pt) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pt), dial.mapToGlobal(QPointF(pt)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&dial, &e);
}

// From screen angle `from` to `to` in degrees (clockwise when to > from; 270 is straight up), on a circle
// of `radius` pixels; the button is released at the end.
inline void dragDial(TExtDial &dial, double from, double to, double radius) {
    const auto at = [&](double degrees) {
        const double rad = degrees * M_PI / 180;
        return QPoint(int(std::lround(dial.CenterX() + std::cos(rad) * radius)),
                      int(std::lround(dial.CenterY() + std::sin(rad) * radius)));
    };
    QPoint last = at(from);
    dialMouse(dial, QEvent::MouseButtonPress, last);
    const double step = to > from ? 0.25 : -0.25;
    for (double a = from; step > 0 ? a <= to : a >= to; a += step) {
        const QPoint pt = at(a);
        if (pt == last)
            continue;
        dialMouse(dial, QEvent::MouseMove, pt);
        last = pt;
    }
    dialMouse(dial, QEvent::MouseButtonRelease, last);
}

} // namespace rig
