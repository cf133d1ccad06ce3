#pragma once
// Building windows from code: a child control with its name and its pixel geometry, as laid out.
#include <QString>
#include <QWidget>

namespace kv {

template <class T> T *make(QWidget *parent, const char *name, int x, int y, int w, int h) {
    auto *c = new T(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, w, h);
    return c;
}

} // namespace kv
