// Room for the window's texts in the font in force, built-in or from the language file.
#include "kvdeskwindow.h"

#include "ui/portbox.h"
#include "ui/textfit.h"

#include <QHeaderView>
#include <QPushButton>

#include <algorithm>

#include <climits>
#include <initializer_list>

namespace {

// A row by objectNames: each inner list is one cell (controls sharing a column). A name ending in '~' may
// give up room it does not need for its text when the row runs short. Names the window lacks are skipped.
using Cells = std::initializer_list<std::initializer_list<const char *>>;

std::vector<kv::RowCell> cellsOf(const QWidget *root, Cells names) {
    std::vector<kv::RowCell> cells;
    for (const auto &column : names) {
        kv::RowCell cell;
        for (const char *n : column) {
            QString name = QString::fromLatin1(n);
            if (name.endsWith(QLatin1Char('~'))) {
                name.chop(1);
                cell.minWidth = 0;
            }
            if (QWidget *c = root->findChild<QWidget *>(name))
                cell.controls.push_back(c);
        }
        if (!cell.controls.empty())
            cells.push_back(cell);
    }
    return cells;
}

// The row reaches as far right as its last control did as laid out.
int fitRowAsLaidOut(const QWidget *root, Cells names) {
    const std::vector<kv::RowCell> cells = cellsOf(root, names);
    if (cells.empty())
        return 0;
    const QWidget *last = cells.back().controls.front();
    const int limit = last->x() + last->width();
    return kv::fitRow(cells, limit) - limit;
}

} // namespace

void KvdeskWindow::fitTexts() {
    kv::alsoShows(PortOpenBt, {texts.q("T4"), texts.q("T5")});
    if (QWidget *b = findChild<QWidget *>(QStringLiteral("BtStep1")))
        kv::alsoShows(b, {texts.q("T66"), texts.q("T97"), texts.q("T98")});
    if (QWidget *b = findChild<QWidget *>(QStringLiteral("BtStep2")))
        kv::alsoShows(b, {texts.q("T67"), texts.q("T101") + QStringLiteral("30") + texts.q("T102")});

    // The port row and the controller fields; the editor buttons give up room first, then the window widens.
    std::vector<kv::RowCell> top = cellsOf(this, {{"SText2", "ComPortBox"},
                                                  {"SText3", "BaudRateBox"},
                                                  {"PortOpenBt"},
                                                  {"BtPortScan"},
                                                  {"FwVerLabel", "FwVerEdit"},
                                                  {"SnLabel", "SNEdit"},
                                                  {"PfLabel", "PfEdit"},
                                                  {"ErrLabel", "ErrCodeEdit"},
                                                  {"BtCallTs~"},
                                                  {"BtCallVm~"}});
    top.front().need = kv::portBoxNeed(ComPortBox);
    const int editorsRight = BtCallVm->x() + BtCallVm->width();
    const int editorsGap = BtCallVm->x() - (BtCallTs->x() + BtCallTs->width());
    const int over = kv::fitRow(top, editorsRight) - editorsRight;
    if (over > 0) {
        setFixedSize(width() + over, height());
        CnInfoPanel->resize(CnInfoPanel->width() + over, CnInfoPanel->height());
    }
    // The two editor buttons share alike what room the row left them.
    const int each = (editorsRight - BtCallTs->x() - editorsGap) / 2;
    if (each >= std::max(kv::textNeed(BtCallTs), kv::textNeed(BtCallVm))) {
        BtCallTs->setGeometry(editorsRight - 2 * each - editorsGap, BtCallTs->y(), each, BtCallTs->height());
        BtCallVm->setGeometry(editorsRight - each, BtCallVm->y(), each, BtCallVm->height());
    }

    // The pages: rows of controls side by side, and columns of buttons that keep one width.
    for (Cells row :
         {Cells{{"UpArrowBt", "DownArrowBt", "DeleteBt", "DelAllBt", "DownloadBt"}},
          Cells{{"Pf2Label"}, {"DiagPfCb1"}}, Cells{{"BtStep1~"}, {"BtStep1Stop"}},
          Cells{{"LabelCId"}, {"CbVSM_ID"}, {"LabelNId"}, {"CbVSM_NEW_ID"}, {"BtChangeID~"}},
          Cells{{"BtStep2~"}, {"BtStep2Stop"}}, Cells{{"BtZpRead", "BtZpWrite", "BtSetDefault", "BitBtn1"}},
          Cells{{"BtLoadFile"}, {"BtSaveFile"}}})
        fitRowAsLaidOut(this, row);
    for (const char *name :
         {"RadioGroup1", "Label1", "Label2", "Label3", "Label7", "Label6", "Label8", "LabelSeqOfD",
          "BtErrRead", "IdRangeLabel", "LabelKeyDes", "ZpGB", "LabelRemocon", "BtSend"})
        if (QWidget *c = findChild<QWidget *>(QString::fromLatin1(name)))
            kv::fitAlone(c);
    for (QHeaderView *h : findChildren<QHeaderView *>())
        if (h->orientation() == Qt::Horizontal && h->isVisibleTo(this))
            kv::fitColumnTitles(h);
}
