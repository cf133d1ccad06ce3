#pragma once
// Edits whose text goes into a ":"-separated file refuse some characters, with one message a change.
// A change (a key, a paste) that brings in nothing else is refused whole: text, caret and selection stay
// as they were. One that brings other text too loses only the refused characters.
#include <QString>
#include <functional>

class QLineEdit;

namespace kv {

class Dialogs;

// Installs the refusal on edit; message(c) is the text shown, c the first refused character of the change.
// Install it before other handlers of textChanged, so that they see the text as it stays.
void refuseCharacters(QLineEdit *edit, const std::function<bool(char32_t)> &refused,
                      const std::function<QString(char32_t)> &message, Dialogs &dialogs);

// One-line texts of a file: whatever is pasted or set keeps only its first line (a paste keeps the
// text after the caret), since a line break would end the file's line or record there. Call it before
// guardCodePage, so that a paste is cut before the code page is checked.
void keepFirstLine(QLineEdit *edit);

// Every character of text but U+FFFD can be stored in code page 949. U+FFFD is left to the caller: it
// may stand for stored bytes that did not decode (see showsStrayReplacement).
bool holdsInCodePage(const QString &text);

// Texts stored in code page 949: an edit by the user that brings in a character the code page cannot
// hold, or a U+FFFD that stands for no stored byte, is undone (the last good text comes back) and
// message is shown.
void guardCodePage(QLineEdit *edit, Dialogs &dialogs, const QString &message);

} // namespace kv
