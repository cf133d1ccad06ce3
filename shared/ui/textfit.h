#pragma once
// Room for texts of any length and any font: controls laid out at fixed pixel places grow, and their
// neighbours shift, only as far as a text needs. Where every text fits, nothing moves.
#include <QStringList>
#include <vector>

class QHeaderView;
class QWidget;

namespace kv {

// The width a control needs to show its text whole in its own font and style: labels, buttons, check
// boxes and group box titles, with the texts of alsoShows; lists only as alsoShows or showsAnyItem tell.
// 0 for a control without text.
int textNeed(const QWidget *control);

// Texts a control shows later (a button whose caption changes with the state): it is given room for them too.
void alsoShows(QWidget *control, const QStringList &texts);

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

} // namespace kv
