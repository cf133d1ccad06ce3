#include "ui/editbytes.h"

#include "core/codepage.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>

namespace kv {

namespace {

const char *const Given = "kvBytes";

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

} // namespace kv
