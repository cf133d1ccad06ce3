#pragma once
// Putting a language text on a control, whatever kind of control shows it: a tab page on its tab, a
// button, label or edit as its text, a group box as its title, anything else as its window title.
#include <QString>

class QWidget;

namespace kv {

void setCaption(QWidget *control, const QString &text);

} // namespace kv
