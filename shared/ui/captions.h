#pragma once
// Putting a language text on a control, whatever kind of control shows it: a tab page on its tab, a
// button, label or edit as its text, a group box as its title, anything else as its window title.
#include <QString>

class QWidget;

namespace kv {

void setCaption(QWidget *control, const QString &text);

// A window's title exactly as given, also when empty: the window system otherwise shows the program's name in
// place of an empty title.
void setWindowCaption(QWidget *window, const QString &text);

// The program's title: its main window shows it, and every box that stands over the window or one of its
// dialogs bears it (messageTitle), also once the window's caption shows something else, such as a document's
// path.
void setProgramTitle(QWidget *window, const QString &title);
// The program's title last set on w or on a window it stands in; a null text when none was.
QString programTitle(const QWidget *w);

} // namespace kv
