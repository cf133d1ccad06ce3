#pragma once
// The port box of both programs. Which of ttyUSB0, ttyUSB1 or ttyACM0 is chosen is what the user must see:
// the box asks for room for a whole device path of the usual kind, and a longer name (a link under
// /dev/serial/by-id, say) shows its end, which tells the ports apart, with "…" before it, whenever the
// box is not being typed in (the user clicked into it, tabbed to it or typed, and it kept the focus). Its
// tooltip and its drop-down show every name whole. A box disabled while its port is open shows the name in
// the text's own colour, not greyed out.
#include <QString>

class QComboBox;

namespace kv {

// Makes an editable box a port box (call once, after setEditable(true)).
void makePortBox(QComboBox *box);

// The width the box needs to show the usual device paths and the names in its list whole, in its font.
int portBoxNeed(const QComboBox *box);

// What the box shows now: its whole text, or "…" and the text's end while it is not typed in.
QString portBoxShows(const QComboBox *box);

} // namespace kv
