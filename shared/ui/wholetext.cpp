/*
 * Keeps a combo box readable when it is laid out narrow. Its drop-down is widened to its longest
 * item on every insert, removal or reset of rows, and its tooltip follows the current or typed
 * text. Both run once at install, so the box is right before any change.
 */
#include "ui/wholetext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace kv {

void showWholeText(QComboBox *box) {
    auto fitList = [box] {
        const QFontMetrics fm = box->view()->fontMetrics();
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
        // The item's own margins, the frame and a scroll bar beside the text.
        const int extra = 2 * fm.averageCharWidth() +
                          2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                          box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Only the drop-down view's minimum width changes; the box keeps its laid-out width.
        box->view()->setMinimumWidth(widest + extra);
    };
    auto fitTip = [box] { box->setToolTip(box->currentText()); };
    QObject::connect(box->model(), &QAbstractItemModel::rowsInserted, box, fitList);
    QObject::connect(box->model(), &QAbstractItemModel::rowsRemoved, box, fitList);
    QObject::connect(box->model(), &QAbstractItemModel::modelReset, box, fitList);
    QObject::connect(box, &QComboBox::currentTextChanged, box, fitTip);
    if (box->isEditable())
        QObject::connect(box, &QComboBox::editTextChanged, box, fitTip);
    fitList();
    fitTip();
}

} // namespace kv
