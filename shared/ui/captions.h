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

} // namespace kv
