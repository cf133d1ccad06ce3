#include "ui/captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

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

namespace {

const char *const ProgramTitle = "kvProgramTitle";

} // namespace

void setProgramTitle(QWidget *window, const QString &title) {
    window->setProperty(ProgramTitle, title);
    setWindowCaption(window, title);
}

QString programTitle(const QWidget *w) {
    for (; w; w = w->parentWidget())
        if (const QVariant title = w->property(ProgramTitle); title.isValid())
            return title.toString();
    return {};
}

void setWindowCaption(QWidget *window, const QString &text) {
    // An empty (not null) display name makes Qt hand the window system the title as it is.
    if (text.isEmpty())
        QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
    window->setWindowTitle(text);
}

} // namespace kv
