#include "memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace memo {

void setStyle(QTextEdit *m, QColor color, bool bold) {
    QTextCharFormat f;
    f.setForeground(color);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor c = m->textCursor();
    c.movePosition(QTextCursor::End);
    c.setCharFormat(f);
    m->setTextCursor(c);
    m->setCurrentCharFormat(f);
}

void append(QTextEdit *m, const QString &text) {
    QTextCursor c(m->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text, m->currentCharFormat());
    m->ensureCursorVisible();
}

void addLine(QTextEdit *m, const QString &text) {
    // The document always ends in an empty block; a line fills it and opens the next one.
    QTextCursor c(m->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text, m->currentCharFormat());
    c.insertBlock();
    m->setTextCursor(c);
    m->ensureCursorVisible();
}

int lineCount(const QTextEdit *m) {
    int n = m->document()->blockCount();
    // The trailing empty block is where the next line goes, not a line.
    if (m->document()->lastBlock().text().isEmpty())
        --n;
    return n;
}

void clear(QTextEdit *m) { m->clear(); }

} // namespace memo
