#pragma once
// Room for texts of any length and any font: controls laid out at fixed pixel places grow, and their
// neighbours shift, only as far as a text needs. Where every text fits, nothing moves.
#include <QHash>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <initializer_list>
#include <vector>

class QComboBox;
class QHeaderView;
class QWidget;

namespace kv {

// The width a control needs to show its text whole in its own font and style: labels, buttons, check
// boxes and group box titles, with the texts of alsoShows; lists only as alsoShows or showsAnyItem tell,
// fields only as alsoShows tells. 0 for a control without text.
int textNeed(const QWidget *control);

// The width a list needs to show each of texts, and each of its items, whole; its current text aside.
int listNeedFor(const QComboBox *box, const QStringList &texts);

// Texts a control shows later (a button whose caption changes with the state): it is given room for them too.
void alsoShows(QWidget *control, const QStringList &texts);

// Looks a control's text takes later in its own font (a key in italics while a shift is on, a button in bold
// once checks run): it is given room in each of them too.
struct TextLook {
    bool bold = false;
    bool italic = false;
};
void alsoLooks(QWidget *control, std::initializer_list<TextLook> looks);

// A list gets room for every one of its items, not only the one it shows now.
void showsAnyItem(QWidget *list);

// One place in a row: controls sharing their left edge and width (a label above its box).
struct RowCell {
    std::vector<QWidget *> controls;
    // When the row runs short of room the cell gives up width down to this (never below what its texts
    // need); -1 keeps at least the laid-out width.
    int minWidth = -1;
    // Width the cell needs besides its texts (controls placed under a caption, say).
    int need = 0;
};

// Lays out cells side by side as they stand, left to right: a cell grows to what its texts need, the
// cells after it shift right by as much and keep their gaps. When the row then passes limit (an x in the
// controls' parent), cells that may narrow give up room. Returns the row's right edge, which is beyond
// limit when even that was not enough.
int fitRow(const std::vector<RowCell> &cells, int limit);

// A control alone in its row: grows to what its text needs. Returns its right edge.
int fitAlone(QWidget *control);

// The columns of a list keep their laid-out widths unless a column's title needs more.
void fitColumnTitles(QHeaderView *header);

// Where every control under a window stood as laid out, taken before any text is fitted.
class LaidOut {
  public:
    explicit LaidOut(const QWidget *root);
    // An invalid rectangle for a control made later.
    QRect of(const QWidget *control) const { return rects_.value(control); }

  private:
    QHash<const QWidget *, QRect> rects_;
};

// Once controls have grown for their texts, their panels make room, from the innermost out: a control that
// now covers a neighbour it did not cover as laid out moves that neighbour right (or down, for one that
// stood below it), by as much as keeps their laid-out gap; a panel grows to hold what it holds with the
// least right and bottom margins it had as laid out; a tab control grows to show every tab, and to hold each
// of its pages under tabs in a larger font. A child that spanned its parent's whole width as laid out (a band
// along the top) spans it still. root stands laidSize large as laid out (a window's client area is not laid
// out before it is shown); returns the size root now needs.
QSize makeRoom(QWidget *root, const LaidOut &laid, QSize laidSize);

} // namespace kv
