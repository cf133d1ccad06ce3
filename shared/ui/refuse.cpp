#include "ui/refuse.h"

#include "ui/dialogs.h"
#include "ui/editbytes.h"

#include "core/codepage.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>
#include <memory>

namespace kv {

namespace {

const char *const Busy = "kvRefusing";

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

void refuseCharacters(QLineEdit *edit, const std::function<bool(char32_t)> &refused,
                      const std::function<QString(char32_t)> &message, Dialogs &dialogs) {
    // Taking the characters out changes the text again; that change has nothing left to refuse.
    if (edit->property(Busy).toBool())
        return;
    const QString text = edit->text();
    const char32_t first = firstRefused(text, refused);
    if (!first)
        return;
    // The caret keeps its place among the characters that stay.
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
    edit->setProperty(Busy, true);
    edit->setText(clean);
    edit->setCursorPosition(kept);
    edit->setProperty(Busy, false);
    // After the edit is clean: the message box lets other events run.
    dialogs.showMessage(message(first));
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
