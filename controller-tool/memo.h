#pragma once
// The shared message area Memo1 (a rich text box): coloured and bold text, lines, line count.
// The style set last applies to every text added after it; emptying the box sets black, regular.
#include <QColor>
#include <QString>

class QTextEdit;

namespace memo {

// Colour and weight of the text added next.
void setStyle(QTextEdit *m, QColor color, bool bold);
// Only the colour, or only the weight, of the text added next; the other stays.
void setColor(QTextEdit *m, QColor color);
void setBold(QTextEdit *m, bool bold);
// Adds text at the end, without a line break; "\n" in it starts a new line.
void append(QTextEdit *m, const QString &text);
// Puts the text on a line of its own at the end. When the box is empty or ends in a line break, the
// line is closed and the next text goes below it; otherwise the text starts a new line that the next
// text continues.
void addLine(QTextEdit *m, const QString &text);
// Lines as displayed: a wrapped line counts as several; an empty last line after a break does not.
int lineCount(QTextEdit *m);
void clear(QTextEdit *m);
// The text of the box, lines separated by "\n" (for tests and logs).
QString plainText(const QTextEdit *m);

} // namespace memo
