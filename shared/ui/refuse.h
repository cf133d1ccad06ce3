#pragma once
// Edits whose text goes into a ":"-separated file refuse some characters. The refused character goes
// the way a Backspace after it would: one message and the character before the caret per round, until
// the text is clean; when nothing before the caret is left to delete, the refused characters themselves
// are dropped, so the text never keeps one.
#include <QString>
#include <functional>

class QLineEdit;

namespace kv {

class Dialogs;

// message(c) is the text shown for the refused character c.
void refuseCharacters(QLineEdit *edit, const std::function<bool(char32_t)> &refused,
                      const std::function<QString(char32_t)> &message, Dialogs &dialogs);

// Texts stored in code page 949: an edit by the user that brings in a character the code page cannot
// hold is undone (the last good text comes back) and message is shown.
void guardCodePage(QLineEdit *edit, Dialogs &dialogs, const QString &message);

} // namespace kv
