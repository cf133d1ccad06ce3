#include "ui/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace kv {

namespace {

const char *const AlsoShows = "kvAlsoShows";
const char *const AnyItem = "kvShowsAnyItem";
const char *const AlsoLooks = "kvAlsoLooks";

int inFont(const QFontMetrics &m, const QString &text) {
    return m.size(Qt::TextShowMnemonic, text).width();
}

// The width of text in the control's font, and in each look it takes later.
int advance(const QWidget *c, const QString &text) {
    int widest = inFont(c->fontMetrics(), text);
    for (const QVariant &look : c->property(AlsoLooks).toList()) {
        QFont f = c->font();
        f.setBold(look.toInt() & 1);
        f.setItalic(look.toInt() & 2);
        widest = std::max(widest, inFont(QFontMetrics(f, c), text));
    }
    return widest;
}

// The widest of the texts the control shows now or later; its own text first.
int widestText(const QWidget *c, const QString &own) {
    int widest = advance(c, own);
    for (const QString &t : c->property(AlsoShows).toStringList())
        widest = std::max(widest, advance(c, t));
    return widest;
}

int pushButtonNeed(const QPushButton *b) {
    // Icon and text inside the button's frame, as the style paints them. The style's own padding and its
    // least width for a button are not asked for: laid-out buttons are often narrower.
    QStyleOptionButton opt;
    opt.initFrom(b);
    if (b->autoDefault() || b->isDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect inner = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    const int frame = b->width() - inner.width();
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    return widestText(b, b->text()) + icon + frame;
}

// Around a list's text: its frame and arrow, and for a box typed into, the line edit's blank of 2 pixels on
// each side of the text.
int listFrame(const QComboBox *box) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    return (box->isEditable() ? 4 : 0) + (box->width() - field.width());
}

int listNeed(const QComboBox *box) {
    // A list counts only where told what it shows: most show data (a port name, a platform), not a caption.
    const bool anyItem = box->property(AnyItem).toBool();
    if (!anyItem && !box->property(AlsoShows).isValid())
        return 0;
    int widest = widestText(box, box->currentText());
    for (int i = 0; anyItem && i < box->count(); ++i)
        widest = std::max(widest, advance(box, box->itemText(i)));
    return widest + listFrame(box);
}

int lineEditNeed(const QLineEdit *e) {
    // A field counts only where told what it shows: most are typed into.
    if (!e->property(AlsoShows).isValid())
        return 0;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect room =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    // The line edit keeps 2 pixels blank on each side of its text.
    return widestText(e, e->text()) + 4 + (e->width() - room.width());
}

int rightOf(const QRect &r) {
    return r.x() + r.width();
}

int bottomOf(const QRect &r) {
    return r.y() + r.height();
}

// Panels whose children are placed by hand: frames, group boxes, tab controls and plain widgets. Lists,
// fields and the like place their own parts.
bool holdsControls(const QWidget *w) {
    if (qobject_cast<const QTabWidget *>(w) || qobject_cast<const QGroupBox *>(w))
        return true;
    const QMetaObject *m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

std::vector<QWidget *> placedChildren(const QWidget *w, const LaidOut &laid) {
    std::vector<QWidget *> kids;
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow() && laid.of(c).isValid())
            kids.push_back(c);
    return kids;
}

// A control that now covers a neighbour it did not cover as laid out moves it out of the way, right or
// down as the neighbour stood, keeping their laid-out gap.
void pushAside(const std::vector<QWidget *> &kids, const LaidOut &laid) {
    for (size_t round = 0; round <= kids.size(); ++round) {
        bool moved = false;
        for (QWidget *a : kids)
            for (QWidget *b : kids) {
                const QRect la = laid.of(a), lb = laid.of(b);
                if (a == b || la.intersects(lb) || !a->geometry().intersects(b->geometry()))
                    continue;
                if (lb.x() >= rightOf(la)) {
                    const int x = rightOf(a->geometry()) + lb.x() - rightOf(la);
                    moved = moved || x > b->x();
                    b->move(std::max(x, b->x()), b->y());
                } else if (lb.y() >= bottomOf(la)) {
                    const int y = bottomOf(a->geometry()) + lb.y() - bottomOf(la);
                    moved = moved || y > b->y();
                    b->move(b->x(), std::max(y, b->y()));
                }
            }
        if (!moved)
            break;
    }
}

bool isBand(const QRect &laid, int laidWidth) {
    return laid.x() <= 0 && rightOf(laid) >= laidWidth;
}

// The size that holds kids, laid out in laidSize, with the least right and bottom margins any of them had.
QSize sizeFor(const std::vector<QWidget *> &kids, const LaidOut &laid, QSize laidSize) {
    int right = INT_MAX, bottom = INT_MAX;
    for (const QWidget *c : kids) {
        const QRect r = laid.of(c);
        if (!isBand(r, laidSize.width()))
            right = std::min(right, laidSize.width() - rightOf(r));
        bottom = std::min(bottom, laidSize.height() - bottomOf(r));
    }
    right = right == INT_MAX ? 0 : std::max(0, right);
    bottom = bottom == INT_MAX ? 0 : std::max(0, bottom);
    QSize need = laidSize;
    for (const QWidget *c : kids) {
        const bool band = isBand(laid.of(c), laidSize.width());
        need =
            need.expandedTo({rightOf(c->geometry()) + (band ? 0 : right), bottomOf(c->geometry()) + bottom});
    }
    return need;
}

// Makes room inside w, laid out laidSize large, and returns the size w needs.
QSize settle(QWidget *w, const LaidOut &laid, QSize laidSize) {
    auto settleKids = [&laid](const std::vector<QWidget *> &kids) {
        for (QWidget *c : kids)
            if (holdsControls(c))
                c->resize(c->size().expandedTo(settle(c, laid, laid.of(c).size())));
        pushAside(kids, laid);
    };
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        // A page is laid out only when it is first shown: its contents count against the tab control. Tabs
        // in a larger font than the layout's take height from the pages.
        const QTabBar *bar = tabs->tabBar();
        const int taller =
            std::max(0, bar->fontMetrics().height() - QFontMetrics(QApplication::font()).height());
        QSize need = w->size().expandedTo({bar->sizeHint().width(), laidSize.height() + taller});
        for (int i = 0; i < tabs->count(); ++i) {
            const std::vector<QWidget *> kids = placedChildren(tabs->widget(i), laid);
            settleKids(kids);
            need = need.expandedTo(sizeFor(kids, laid, laidSize) + QSize(0, taller));
        }
        return need;
    }
    const std::vector<QWidget *> kids = placedChildren(w, laid);
    settleKids(kids);
    const QSize need = w->size().expandedTo(sizeFor(kids, laid, laidSize));
    for (QWidget *c : kids)
        if (isBand(laid.of(c), laidSize.width()) && c->width() < need.width())
            c->resize(need.width(), c->height());
    return need;
}

} // namespace

LaidOut::LaidOut(const QWidget *root) {
    rects_.insert(root, root->geometry());
    for (const QWidget *c : root->findChildren<QWidget *>())
        rects_.insert(c, c->geometry());
}

QSize makeRoom(QWidget *root, const LaidOut &laid, QSize laidSize) {
    return settle(root, laid, laidSize);
}

int textNeed(const QWidget *c) {
    if (auto *l = qobject_cast<const QLabel *>(c)) {
        if (l->text().isEmpty() || l->wordWrap())
            return 0;
        return widestText(l, l->text()) + (l->width() - l->contentsRect().width()) + 2 * l->margin();
    }
    if (auto *b = qobject_cast<const QPushButton *>(c))
        return b->text().isEmpty() ? 0 : pushButtonNeed(b);
    if (auto *t = qobject_cast<const QToolButton *>(c)) {
        // Without an icon a button shows its text whatever its style.
        const bool icon = !t->icon().isNull();
        if (t->text().isEmpty() || (icon && t->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return 0;
        // The label inside the button's frame: beside the icon, or below it.
        const int frame = 2 * t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
        const int text = widestText(t, t->text());
        if (!icon)
            return text + frame;
        if (t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            return std::max(text, t->iconSize().width()) + frame;
        return text + t->iconSize().width() + 4 + frame;
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(c)) {
        if (b->text().isEmpty())
            return 0;
        // Tool buttons, check boxes and radio buttons: the style's size for the text shown now, and as much
        // more as a longer later text takes.
        return b->sizeHint().width() + widestText(b, b->text()) - inFont(b->fontMetrics(), b->text());
    }
    if (auto *g = qobject_cast<const QGroupBox *>(c)) {
        if (g->title().isEmpty())
            return 0;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        return label.right() + 1 + std::max(0, label.left());
    }
    if (auto *box = qobject_cast<const QComboBox *>(c))
        return listNeed(box);
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return lineEditNeed(e);
    return 0;
}

int listNeedFor(const QComboBox *box, const QStringList &texts) {
    int widest = 0;
    for (const QString &t : texts)
        widest = std::max(widest, advance(box, t));
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, advance(box, box->itemText(i)));
    return widest + listFrame(box);
}

void alsoShows(QWidget *control, const QStringList &texts) {
    control->setProperty(AlsoShows, texts);
}

void alsoLooks(QWidget *control, std::initializer_list<TextLook> looks) {
    QVariantList list; // 1 for bold, 2 for italic
    for (const TextLook &look : looks)
        list << (look.bold ? 1 : 0) + (look.italic ? 2 : 0);
    control->setProperty(AlsoLooks, list);
}

void showsAnyItem(QWidget *list) {
    list->setProperty(AnyItem, true);
}

int fitRow(const std::vector<RowCell> &cells, int limit) {
    struct Place {
        int left, width; // laid out: the span of the cell's controls
        int need, least;
        int newWidth;
    };
    std::vector<Place> places;
    for (const RowCell &cell : cells) {
        int left = INT_MAX, right = INT_MIN, need = cell.need;
        for (const QWidget *c : cell.controls) {
            left = std::min(left, c->x());
            right = std::max(right, c->x() + c->width());
        }
        for (const QWidget *c : cell.controls)
            if (const int n = textNeed(c); n > 0)
                need = std::max(need, c->x() - left + n);
        const int width = right - left;
        const int least = cell.minWidth < 0 ? std::max(width, need) : std::max(cell.minWidth, need);
        places.push_back({left, width, need, least, std::max(width, need)});
    }
    // Cells keep the gaps between them as laid out.
    auto rightEdge = [&] {
        int shift = 0;
        for (const Place &p : places)
            shift += p.newWidth - p.width;
        return places.empty() ? 0 : places.back().left + places.back().width + shift;
    };
    for (Place &p : places) {
        const int excess = rightEdge() - limit;
        if (excess <= 0)
            break;
        p.newWidth -= std::min(excess, std::max(0, p.newWidth - p.least));
    }
    int shift = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place &p = places[i];
        const int grow = p.newWidth - p.width;
        for (QWidget *c : cells[i].controls) {
            const int offset = c->x() - p.left;
            const int least = std::max(textNeed(c), cells[i].need - offset);
            const int width = std::min(std::max(c->width() + grow, least), p.newWidth - offset);
            c->setGeometry(c->x() + shift, c->y(), width, c->height());
        }
        shift += grow;
    }
    return rightEdge();
}

int fitAlone(QWidget *control) {
    control->resize(std::max(control->width(), textNeed(control)), control->height());
    return control->x() + control->width();
}

void fitColumnTitles(QHeaderView *header) {
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        const QString title = header->model()->headerData(i, header->orientation()).toString();
        const int need = advance(header, title) + margin;
        if (header->sectionSize(i) < need)
            header->resizeSection(i, need);
    }
}

} // namespace kv
