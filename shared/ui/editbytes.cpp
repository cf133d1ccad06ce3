/*
 * Keeps code page 949 bytes on a line edit as two dynamic properties: the bytes given, and the
 * text they were shown as. editBytes returns those bytes only while the edit's text still equals
 * that shown text; otherwise it converts the current text. showsStrayReplacement compares U+FFFD
 * counts against that kept text.
 */
#include "ui/editbytes.h"

#include "core/codepage.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace kv {

namespace {

const char *const Given = "kvBytes";
const char *const Shown = "kvShown";

qsizetype replacements(const QString &text) {
    return text.count(QChar::ReplacementCharacter);
}

} // namespace

void setEditBytes(QLineEdit *edit, const std::string &bytes) {
    setEditBytes(edit, bytes, fromCp949(bytes));
}

void setEditBytes(QLineEdit *edit, const std::string &bytes, const QString &shown) {
    edit->setProperty(Given, QByteArray::fromStdString(bytes));
    edit->setProperty(Shown, shown);
    edit->setText(shown);
}

std::string editBytes(const QLineEdit *edit) {
    const QVariant given = edit->property(Given);
    // An invalid property means no bytes were given, or forgetEditBytes dropped them.
    if (given.isValid() && edit->text() == edit->property(Shown).toString())
        return given.toByteArray().toStdString();
    return toCp949(edit->text());
}

void forgetEditBytes(QLineEdit *edit) {
    edit->setProperty(Given, QVariant());
    edit->setProperty(Shown, QVariant());
}

bool showsStrayReplacement(const QLineEdit *edit, const QString &before) {
    const QVariant given = edit->property(Given);
    const qsizetype kept = given.isValid() ? replacements(edit->property(Shown).toString()) : 0;
    // For example, with one U+FFFD kept, two before and two now, 2 > max(1, 2) fails, so nothing
    // new is stray.
    return replacements(edit->text()) > std::max(kept, replacements(before));
}

} // namespace kv
