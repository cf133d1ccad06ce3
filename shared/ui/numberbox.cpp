#include "ui/numberbox.h"

#include "core/addedtexts.h"
#include "ui/dialogs.h"

#include <QTimer>

namespace kv {

namespace {

// A sign, then digits, however many: a number as it is typed. A whole number has a digit at least.
bool typedNumber(const QString &text, bool whole) {
    qsizetype i = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (whole && i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

NumberBox::NumberBox(Dialogs &dialogs, QWidget *parent) : QSpinBox(parent), dialogs_(dialogs) {}

bool NumberBox::outOfRange(const QString &input) const {
    QString copy = input;
    int pos = 0;
    return typedNumber(copy.trimmed(), true) && QSpinBox::validate(copy, pos) != QValidator::Acceptable;
}

bool NumberBox::typedOutOfRange() const {
    return outOfRange(text());
}

QValidator::State NumberBox::validate(QString &input, int &pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    // The spin box drops a key that takes the number past a bound (the 0 of 60 in a box up to 50, the
    // sign of -5 in one from 0): the key is kept, and the number is refused as a whole when it counts.
    if (state == QValidator::Invalid && typedNumber(input.trimmed(), false))
        return QValidator::Intermediate;
    return state;
}

void NumberBox::fixup(QString &input) const {
    // Every way a typed number counts comes here with a text that is not a value. Left as it is, it makes
    // the box go back to the value it held; a whole number is told why.
    QSpinBox::fixup(input);
    if (outOfRange(input))
        const_cast<NumberBox *>(this)->refuse(input.trimmed());
}

void NumberBox::refuse(const QString &typed) {
    const QString text =
        MsgQ(Msg::NumberOutOfRange, {typed, QString::number(minimum()), QString::number(maximum())});
    // Told once the count is over: it may come inside a focus change or a key's handling, where a box
    // of its own would run under them.
    QTimer::singleShot(0, this, [this, text] {
        dialogs_.showMessage(text);
        if (hasFocus())
            selectAll();
    });
}

bool NumberBox::take() {
    const bool refused = typedOutOfRange();
    interpretText();
    return !refused;
}

} // namespace kv
