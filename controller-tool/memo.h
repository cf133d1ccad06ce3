#pragma once
// The shared message area Memo1 (a rich text box): coloured and bold text, lines, line count.
#include <QColor>
#include <QString>

class QTextEdit;

namespace memo {

// Colour and weight of the text added next (like a rich edit's selection attributes).
void setStyle(QTextEdit *m, QColor color, bool bold);
// Adds text at the end, without a line break.
void append(QTextEdit *m, const QString &text);
// Adds a line (the text, then a line break) at the end.
void addLine(QTextEdit *m, const QString &text);
// Number of lines the box holds.
int lineCount(const QTextEdit *m);
void clear(QTextEdit *m);

} // namespace memo
