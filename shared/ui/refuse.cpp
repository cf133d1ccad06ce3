#include "ui/refuse.h"

#include "ui/dialogs.h"
#include "ui/editbytes.h"

#include "core/codepage.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace kv {

namespace {

// The first refused character of the text, or 0.
char32_t firstRefused(const QString &t, const std::function<bool(char32_t)> &refused) {
    for (char32_t c : t.toUcs4())
        if (refused(c))
            return c;
    return 0;
}

} // namespace

bool holdsInCodePage(const QString &text) {
    return tryToCp949(QString(text).remove(QChar(0xFFFD))).has_value();
}

namespace {

// What an edit shows before the user changes it: the text, the caret and the selection.
struct EditState {
    QString text;
    int cursor = 0, selStart = -1, selLength = 0;
};

EditState stateOf(const QLineEdit *edit) {
    return {edit->text(), edit->cursorPosition(), edit->selectionStart(), int(edit->selectedText().size())};
}

void putBack(QLineEdit *edit, const EditState &s) {
    edit->setText(s.text);
    if (s.selLength == 0)
        edit->setCursorPosition(s.cursor);
    else if (s.cursor == s.selStart) // selected leftwards: the caret stands at its start
        edit->setSelection(s.selStart + s.selLength, -s.selLength);
    else
        edit->setSelection(s.selStart, s.selLength);
}

// The text a change brought in: what stands between the parts it kept at both ends.
QString brought(const QString &before, const QString &after) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.mid(head, after.size() - head - tail);
}

} // namespace

void refuseCharacters(QLineEdit *edit, const std::function<bool(char32_t)> &refused,
                      const std::function<QString(char32_t)> &message, Dialogs &dialogs) {
    // The state before each change: the signals for caret and selection come after the text's.
    auto before = std::make_shared<EditState>(stateOf(edit));
    auto busy = std::make_shared<bool>(false);
    auto note = [edit, before, busy, refused] {
        if (!*busy && !firstRefused(edit->text(), refused))
            *before = stateOf(edit);
    };
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, note);
    QObject::connect(edit, &QLineEdit::selectionChanged, edit, note);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, before, busy, refused, message, &dialogs, note] {
                         // Taking the characters out changes the text again; that change has nothing left to
                         // refuse.
                         if (*busy)
                             return;
                         const QString text = edit->text();
                         const char32_t first = firstRefused(text, refused);
                         if (!first) {
                             note();
                             return;
                         }
                         *busy = true;
                         const QString in = brought(before->text, text);
                         bool onlyRefused = !in.isEmpty();
                         for (char32_t c : in.toUcs4())
                             onlyRefused = onlyRefused && refused(c);
                         if (onlyRefused) {
                             // Nothing else came in: the edit is refused whole, caret and selection as they
                             // were.
                             putBack(edit, *before);
                         } else {
                             // The rest of the text stays; the caret keeps its place among the characters
                             // that stay.
                             const int cursor = edit->cursorPosition();
                             int kept = cursor;
                             QString clean;
                             int at = 0;
                             for (char32_t c : text.toUcs4()) {
                                 const QString ch = QString::fromUcs4(&c, 1);
                                 if (!refused(c))
                                     clean += ch;
                                 else if (at < cursor)
                                     kept -= int(ch.size());
                                 at += int(ch.size());
                             }
                             edit->setText(clean);
                             edit->setCursorPosition(kept);
                         }
                         *busy = false;
                         *before = stateOf(edit);
                         // After the edit is clean: the message box lets other events run.
                         dialogs.showMessage(message(first));
                     });
}

void keepFirstLine(QLineEdit *edit) {
    // The edit's text, not the signal's: a handler connected before this one may have changed it.
    auto cut = [edit] {
        const QString t = edit->text();
        const qsizetype lineBreak = t.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
        if (lineBreak < 0)
            return;
        // The caret stands after what was just pasted (at the end after a text was set).
        const int cursor = std::max<int>(edit->cursorPosition(), int(lineBreak));
        edit->setText(t.left(lineBreak) + t.mid(cursor));
        edit->setCursorPosition(int(lineBreak));
    };
    // A user's edit is told first by textEdited: cut there, so that what the cut drops never reaches a
    // guard connected after this one. Texts set by program come by textChanged only.
    QObject::connect(edit, &QLineEdit::textEdited, edit, cut);
    QObject::connect(edit, &QLineEdit::textChanged, edit, cut);
}

void guardCodePage(QLineEdit *edit, Dialogs &dialogs, const QString &message) {
    auto last = std::make_shared<QString>(edit->text());
    // The edit's text, not the signal's: a handler connected before this one may have changed it
    // (a pasted line break already cut off, say), and a stale copy would be put back later. That cut
    // is a change made before the check of the user's edit runs: it is held to the same test, or the
    // text about to be refused would become the last good one.
    auto good = [edit, last] { return holdsInCodePage(edit->text()) && !showsStrayReplacement(edit, *last); };
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, last, good] {
        if (good())
            *last = edit->text();
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, last, good, &dialogs, message] {
        if (good())
            return;
        edit->setText(*last);
        dialogs.showMessage(message);
    });
}

} // namespace kv
