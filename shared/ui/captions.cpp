#include "ui/captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWindow>

namespace kv {

namespace {

// The tab control that shows this page, if it is one.
QTabWidget *tabOf(QWidget *page) {
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

} // namespace

void setCaption(QWidget *c, const QString &text) {
    if (QTabWidget *tabs = tabOf(c))
        tabs->setTabText(tabs->indexOf(c), text);
    else if (auto *b = qobject_cast<QAbstractButton *>(c))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(c))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(c))
        g->setTitle(text);
    else if (auto *e = qobject_cast<QLineEdit *>(c))
        e->setText(text);
    else
        setWindowCaption(c, text);
}

void setWindowCaption(QWidget *window, const QString &text) {
    window->setWindowTitle(text);
    if (!text.isEmpty() || !window->isWindow())
        return;
    // The platform puts the program's name on a window without a title; a zero-width space is a title
    // that shows nothing. The widget's own caption stays empty.
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTitle(QString(QChar(0x200B)));
}

} // namespace kv
