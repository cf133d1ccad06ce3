/*
 * Keeps a column of radio buttons inside a group box together with one chosen index, where -1
 * means none. setItems rebuilds the buttons and routes each button's click to setItemIndex with
 * that button's position. setItemIndex brings every check mark in line with the index and emits
 * clicked() only when the index actually changes. layoutButtons shares the box's height among the
 * items.
 */
#include "radiogroup.h"

#include <QRadioButton>

#include <algorithm>

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent) {}

void RadioGroup::setItems(const QStringList &items) {
    for (QRadioButton *b : buttons_)
        delete b;
    buttons_.clear();
    // Reset before the new buttons exist, so choosing any item afterwards counts as a change and
    // emits clicked(), even the index chosen before.
    index_ = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QStringLiteral("Item%1").arg(i));
        b->setAutoExclusive(true);
        connect(b, &QRadioButton::clicked, this, [this, i] { setItemIndex(i); });
        b->show();
        buttons_.push_back(b);
    }
    layoutButtons();
}

QStringList RadioGroup::items() const {
    QStringList out;
    for (QRadioButton *b : buttons_)
        out << b->text();
    return out;
}

void RadioGroup::setItemIndex(int index, bool notify) {
    // Any index out of range means none: with three items, 5 leaves every button unchecked.
    if (index < -1 || index >= static_cast<int>(buttons_.size()))
        index = -1;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        QRadioButton *b = buttons_[static_cast<size_t>(i)];
        b->setAutoExclusive(false); // lets the last checked button be unchecked for -1
        b->setChecked(i == index);
        b->setAutoExclusive(true);
    }
    if (index == index_)
        return;
    index_ = index;
    if (notify)
        emit clicked();
}

void RadioGroup::layoutButtons() {
    // One column below the title, as the stored layout puts the items.
    const int top = 16;
    const int rows = std::max<int>(1, static_cast<int>(buttons_.size()));
    // Each row gets an equal share of the height below the title, less a 4-pixel margin, and never
    // less than 16: a 100-pixel box with 4 items gives (100 - 16 - 4) / 4 = 20.
    const int h = std::max(16, (height() - top - 4) / rows);
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        buttons_[static_cast<size_t>(i)]->setGeometry(9, top + i * h, width() - 18, h);
}
