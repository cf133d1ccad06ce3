#include "ui/textfit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace kv {

namespace {

const char *const AlsoShows = "kvAlsoShows";
const char *const AnyItem = "kvShowsAnyItem";

int advance(const QWidget *c, const QString &text) {
    return c->fontMetrics().size(Qt::TextShowMnemonic, text).width();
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

int listNeed(const QComboBox *box) {
    // A list counts only where told what it shows: most show data (a port name, a platform), not a caption.
    const bool anyItem = box->property(AnyItem).toBool();
    if (!anyItem && !box->property(AlsoShows).isValid())
        return 0;
    int widest = widestText(box, box->currentText());
    for (int i = 0; anyItem && i < box->count(); ++i)
        widest = std::max(widest, advance(box, box->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    // The edit field is what the style leaves for the text: the rest is frame and arrow.
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    return widest + (box->width() - field.width());
}

} // namespace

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
        return b->sizeHint().width() + widestText(b, b->text()) - advance(b, b->text());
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
    return 0;
}

void alsoShows(QWidget *control, const QStringList &texts) {
    control->setProperty(AlsoShows, texts);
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
