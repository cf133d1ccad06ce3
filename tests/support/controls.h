#pragma once
// Window tests: a window's controls by objectName, and a click on a list's row as a user makes it.
#include <QTreeWidget>
#include <QtTest>

namespace rig {

template <class T> T *find(const QObject *window, const char *name) {
    T *c = window->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

inline void clickRow(QTreeWidget *list, int row) {
    list->clearSelection();
    QTreeWidgetItem *it = list->topLevelItem(row);
    QVERIFY(it);
    list->scrollToItem(it);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
}

} // namespace rig
