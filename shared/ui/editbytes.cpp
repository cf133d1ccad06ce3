#include "ui/editbytes.h"

#include "core/codepage.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace kv {

namespace {

const char *const Given = "kvBytes";

qsizetype replacements(const QString &text) {
    return text.count(QChar::ReplacementCharacter);
}

} // namespace

void setEditBytes(QLineEdit *edit, const std::string &bytes) {
    edit->setProperty(Given, QByteArray::fromStdString(bytes));
    edit->setText(fromCp949(bytes));
}

std::string editBytes(const QLineEdit *edit) {
    const QVariant given = edit->property(Given);
    if (given.isValid()) {
        std::string bytes = given.toByteArray().toStdString();
        if (edit->text() == fromCp949(bytes))
            return bytes;
    }
    return toCp949(edit->text());
}

void forgetEditBytes(QLineEdit *edit) {
    edit->setProperty(Given, QVariant());
}

bool showsStrayReplacement(const QLineEdit *edit, const QString &before) {
    const QVariant given = edit->property(Given);
    const qsizetype kept = given.isValid() ? replacements(fromCp949(given.toByteArray().toStdString())) : 0;
    return replacements(edit->text()) > std::max(kept, replacements(before));
}

} // namespace kv
