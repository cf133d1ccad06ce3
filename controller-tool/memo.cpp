#include "memo.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

namespace memo {

namespace {

// The style lives on the box itself so that emptying it does not lose it.
const char *const StyleProperty = "kvMemoFormat";

QTextCharFormat style(const QTextEdit *m) {
    QVariant v = m->property(StyleProperty);
    if (v.canConvert<QTextFormat>())
        return v.value<QTextFormat>().toCharFormat();
    return m->currentCharFormat();
}

void keepStyle(QTextEdit *m, const QTextCharFormat &f) {
    m->setProperty(StyleProperty, QVariant::fromValue(QTextFormat(f)));
    m->setCurrentCharFormat(f);
}

// Inserts text at the end; "\n" becomes a new block so that each line is a block.
void insertAtEnd(QTextEdit *m, const QString &text) {
    QTextCursor c(m->document());
    c.movePosition(QTextCursor::End);
    const QTextCharFormat f = style(m);
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            c.insertBlock(c.blockFormat(), f);
        if (!parts[i].isEmpty())
            c.insertText(parts[i], f);
    }
    m->setTextCursor(c);
    m->setCurrentCharFormat(f);
    m->ensureCursorVisible();
}

bool endsWithBreak(const QTextEdit *m) {
    const QTextDocument *d = m->document();
    return d->lastBlock().length() <= 1; // only the block's own end mark
}

} // namespace

void setStyle(QTextEdit *m, QColor color, bool bold) {
    QTextCharFormat f = style(m);
    f.setForeground(color);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    keepStyle(m, f);
}

void setColor(QTextEdit *m, QColor color) {
    QTextCharFormat f = style(m);
    f.setForeground(color);
    keepStyle(m, f);
}

void setBold(QTextEdit *m, bool bold) {
    QTextCharFormat f = style(m);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    keepStyle(m, f);
}

void append(QTextEdit *m, const QString &text) {
    insertAtEnd(m, text);
}

void addLine(QTextEdit *m, const QString &text) {
    if (endsWithBreak(m))
        insertAtEnd(m, text + QLatin1Char('\n'));
    else
        insertAtEnd(m, QLatin1Char('\n') + text);
}

int lineCount(QTextEdit *m) {
    QTextDocument *d = m->document();
    // A box that was never shown has not had its width applied yet; lay out for the width it has.
    if (!m->isVisible()) {
        const qreal w = m->contentsRect().width();
        if (w > 0 && d->textWidth() != w)
            d->setTextWidth(w);
    }
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    int n = 0;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b); // makes sure the block is laid out
        const int lines = b.layout() ? b.layout()->lineCount() : 0;
        n += lines > 0 ? lines : 1;
    }
    if (endsWithBreak(m))
        --n;
    return n;
}

void clear(QTextEdit *m) {
    m->clear();
    // An emptied box starts again in black, regular.
    QTextCharFormat f;
    f.setForeground(QColor(0, 0, 0));
    f.setFontWeight(QFont::Normal);
    keepStyle(m, f);
}

QString plainText(const QTextEdit *m) {
    return m->document()->toPlainText();
}

} // namespace memo
