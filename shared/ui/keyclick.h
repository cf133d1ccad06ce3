#pragma once
// Buttons and self-drawn controls worked from the keyboard.
#include <QPainter>
#include <QWidget>

class QAbstractButton;

namespace kv {

// Enter and Return on the focused button click it, as Space does for every button.
void clickOnEnter(QAbstractButton *button);

// The focus's mark on a control that draws itself: a dotted frame round the whole control.
inline void drawFocusMark(QPainter &p, const QWidget *w) {
    p.save();
    p.setPen(QPen(w->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    p.restore();
}

} // namespace kv
