#pragma once
// Putting a language text on a control, whatever kind of control shows it: a tab page on its tab, a
// button, label or edit as its text, a group box as its title, anything else as its window title.
#include <QString>

class QWidget;

namespace kv {

void setCaption(QWidget *control, const QString &text);

// A window's caption exactly as given, an empty one included: the desktop would otherwise be shown
// the program's name in place of an empty caption.
void setWindowCaption(QWidget *window, const QString &text);

} // namespace kv
