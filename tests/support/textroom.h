#pragma once
// Window tests: does every caption show whole, and does any control cover a neighbour that the window's
// own layout does not? The room for a text is taken from the style, as the control paints it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace rig {

inline int textWidth(const QWidget *c, const QString &text) {
    return c->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// The text a control shows, empty for one that shows none.
inline QString shownText(const QWidget *c) {
    if (auto *l = qobject_cast<const QLabel *>(c))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(c))
        return g->title();
    return {};
}

// The width the control's style leaves for its text; -1 for a control not looked at here.
inline int textRoom(const QWidget *c) {
    QStyle *s = c->style();
    if (auto *l = qobject_cast<const QLabel *>(c)) {
        if (l->wordWrap())
            return -1;
        return l->contentsRect().width() - 2 * l->margin();
    }
    if (auto *b = qobject_cast<const QPushButton *>(c)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (b->autoDefault() || b->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return s->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width() - icon;
    }
    if (auto *t = qobject_cast<const QToolButton *>(c)) {
        const int frame = 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
        const bool beside = !t->icon().isNull() && t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        return t->width() - frame - (beside ? t->iconSize().width() + 4 : 0);
    }
    if (qobject_cast<const QCheckBox *>(c) || qobject_cast<const QRadioButton *>(c)) {
        auto *b = static_cast<const QAbstractButton *>(c);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool check = qobject_cast<const QCheckBox *>(c);
        return s
            ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b)
            .width();
    }
    if (auto *g = qobject_cast<const QGroupBox *>(c))
        // The style's least width for the box shows its title whole.
        return g->width() - (g->minimumSizeHint().width() - textWidth(g, g->title()));
    return -1;
}

// The room a list leaves for the text it shows.
inline int listRoom(const QComboBox *box) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
}

// The width a line edit leaves for its text: inside its frame and margins, less the 2 pixels it keeps blank
// on each side.
inline int lineEditRoom(const QLineEdit *e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    return r.marginsRemoved(e->textMargins()).width() - 4;
}

// Every field and list under root that the user sees now and whose value does not show whole, as
// "name: text": line edits and the item a list shows (or its placeholder, without one).
inline QStringList valuesCut(const QWidget *root) {
    QStringList cut;
    auto check = [&cut](const QWidget *c, const QString &text, int room) {
        if (textWidth(c, text) > room)
            cut << QStringLiteral("%1: %2 (%3 > %4)")
                       .arg(c->objectName(), text)
                       .arg(textWidth(c, text))
                       .arg(room);
    };
    for (const QWidget *c : root->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(root))
            continue;
        if (auto *box = qobject_cast<const QComboBox *>(c)) {
            const QString text = box->currentIndex() < 0 && box->currentText().isEmpty()
                                     ? box->placeholderText()
                                     : box->currentText();
            check(box, text, box->lineEdit() ? lineEditRoom(box->lineEdit()) : listRoom(box));
        } else if (auto *e = qobject_cast<const QLineEdit *>(c);
                   e && !qobject_cast<const QComboBox *>(c->parent()) &&
                   c->parent()->inherits("QAbstractSpinBox") == false) {
            check(e, e->text(), lineEditRoom(e));
        }
    }
    return cut;
}

// Every control under root that the user sees now and whose text does not show whole, as "name: text";
// also tab bars that cannot show all their tabs.
inline QStringList textsCut(const QWidget *root) {
    QStringList cut;
    for (const QWidget *c : root->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(root))
            continue;
        if (auto *h = qobject_cast<const QHeaderView *>(c)) {
            const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; h->orientation() == Qt::Horizontal && i < h->count(); ++i) {
                const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
                if (!h->isSectionHidden(i) && textWidth(h, text) + margin > h->sectionSize(i))
                    cut << QStringLiteral("%1 column %2: %3")
                               .arg(h->parentWidget()->objectName())
                               .arg(i)
                               .arg(text);
            }
            continue;
        }
        if (auto *bar = qobject_cast<const QTabBar *>(c)) {
            if (bar->width() < bar->sizeHint().width())
                cut << c->parentWidget()->objectName() + ": tabs";
            continue;
        }
        const QString text = shownText(c);
        const int room = textRoom(c);
        if (!text.isEmpty() && room >= 0 && textWidth(c, text) > room)
            cut << QStringLiteral("%1: %2 (%3 > %4)")
                       .arg(c->objectName(), text)
                       .arg(textWidth(c, text))
                       .arg(room);
    }
    return cut;
}

// The objectNames from root down to c.
inline QString pathOf(const QWidget *c, const QWidget *root) {
    QString path;
    for (const QWidget *w = c; w && w != root; w = w->parentWidget())
        path.prepend(QLatin1Char('/') + w->objectName());
    return path;
}

// Visible controls under root whose right or bottom edge passes their parent's.
inline QStringList sticksOut(const QWidget *root) {
    QStringList found;
    for (const QWidget *c : root->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(root) || c->isWindow())
            continue;
        const QRect r = c->geometry();
        const QWidget *p = c->parentWidget();
        if (r.right() > p->width() - 1 || r.bottom() > p->height() - 1)
            found << QStringLiteral("%1 in %2").arg(pathOf(c, root), p->objectName());
    }
    return found;
}

inline int sharedArea(const QWidget *a, const QWidget *b) {
    const QRect r = a->geometry().intersected(b->geometry());
    return r.isEmpty() ? 0 : r.width() * r.height();
}

// Pairs of neighbours (named controls of one parent, one of them showing a text, both seen) that cover
// more of each other under root than the same pair does under the laid-out window laidOut.
inline QStringList newOverlaps(const QWidget *root, const QWidget *laidOut) {
    QHash<QString, const QWidget *> before;
    for (const QWidget *c : laidOut->findChildren<QWidget *>())
        before.insert(pathOf(c, laidOut), c);
    QStringList found;
    for (const QWidget *c : root->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(root) || shownText(c).isEmpty() || c->objectName().isEmpty())
            continue;
        for (const QObject *o : c->parentWidget()->children()) {
            auto *n = qobject_cast<const QWidget *>(o);
            if (!n || n == c || n->isHidden() || n->isWindow() || n->objectName().isEmpty())
                continue;
            const int area = sharedArea(c, n);
            if (area == 0)
                continue;
            const QWidget *c0 = before.value(pathOf(c, root));
            const QWidget *n0 = before.value(pathOf(n, root));
            if (!c0 || !n0 || area > sharedArea(c0, n0))
                found << c->objectName() + "/" + n->objectName();
        }
    }
    return found;
}

} // namespace rig
