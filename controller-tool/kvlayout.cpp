// Room for the window's texts in the font in force, built-in or from the language file.
#include "kvdeskwindow.h"

#include "diagtexts.h"

#include "core/platform.h"
#include "ui/portbox.h"
#include "ui/textfit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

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
    const kv::LaidOut laid(centralWidget());
    kv::alsoShows(PortOpenBt, {texts.q("T4"), texts.q("T5")});
    // The check buttons turn bold once the controller answered.
    if (QWidget *b = findChild<QWidget *>(QStringLiteral("BtStep1"))) {
        kv::alsoShows(b, {texts.q("T66"), texts.q("T97"), texts.q("T98")});
        kv::alsoLooks(b, {{.bold = true}});
    }
    if (QWidget *b = findChild<QWidget *>(QStringLiteral("BtStep2"))) {
        kv::alsoShows(b, {texts.q("T67"), texts.q("T101") + QStringLiteral("30") + texts.q("T102")});
        kv::alsoLooks(b, {{.bold = true}});
    }

    // What the controller's answers put into the fields: a firmware version, a 13-character serial number,
    // any platform of the table or a code that is not in it, an error code.
    QStringList unknownPlatforms;
    for (int code = 0; code <= 255; ++code)
        if (kv::PlatformIndex(uint8_t(code)) == kv::PlatformCount)
            unknownPlatforms << diagtext::unknownPlatform(code);
    QStringList platforms = unknownPlatforms;
    for (int i = 0; i < gPfCb->count(); ++i)
        platforms << gPfCb->itemText(i);
    kv::alsoShows(FwVerEdit, {QStringLiteral("KVC  99.99"), QStringLiteral("MZC  155.99")});
    kv::alsoShows(SNEdit, {QStringLiteral("KVC0000A00000")});
    kv::alsoShows(PfEdit, platforms);
    kv::alsoShows(ErrCodeEdit, {texts.q("EC255"), QStringLiteral("255")});
    if (QComboBox *chooser = diagPage->DiagPfCb1) {
        kv::showsAnyItem(chooser);
        kv::alsoShows(chooser, unknownPlatforms); // its placeholder, for a code not in the table
    }

    // The port row and the controller fields; the fields and the editor buttons give up room they do not
    // need, then the window widens.
    std::vector<kv::RowCell> top = cellsOf(this, {{"SText2", "ComPortBox"},
                                                  {"SText3", "BaudRateBox"},
                                                  {"PortOpenBt"},
                                                  {"BtPortScan"},
                                                  {"FwVerLabel", "FwVerEdit~"},
                                                  {"SnLabel", "SNEdit~"},
                                                  {"PfLabel", "PfEdit~"},
                                                  {"ErrLabel", "ErrCodeEdit~"},
                                                  {"BtCallTs~"},
                                                  {"BtCallVm~"}});
    top.front().need = kv::portBoxNeed(ComPortBox);
    kv::showsAnyItem(BaudRateBox);
    const int editorsRight = BtCallVm->x() + BtCallVm->width();
    const int editorsGap = BtCallVm->x() - (BtCallTs->x() + BtCallTs->width());
    kv::fitRow(top, editorsRight);
    // The two editor buttons share alike what room the row left them.
    const int each = (editorsRight - BtCallTs->x() - editorsGap) / 2;
    if (each >= std::max(kv::textNeed(BtCallTs), kv::textNeed(BtCallVm))) {
        BtCallTs->setGeometry(editorsRight - 2 * each - editorsGap, BtCallTs->y(), each, BtCallTs->height());
        BtCallVm->setGeometry(editorsRight - each, BtCallVm->y(), each, BtCallVm->height());
    }

    // The pages: rows of controls side by side, and columns of controls that keep one width.
    for (Cells row :
         {Cells{{"Label1", "DirTree1", "Label2", "FileListBox1"},
                {"Button1", "Button2"},
                {"Label3", "ListView1"},
                {"Label7", "Chart1", "UpArrowBt", "DownArrowBt", "DeleteBt", "DelAllBt", "DownloadBt"}},
          Cells{{"Pf2Label"}, {"DiagPfCb1"}}, Cells{{"BtStep1~"}, {"BtStep1Stop"}},
          Cells{{"LabelCId"}, {"CbVSM_ID"}, {"LabelNId"}, {"CbVSM_NEW_ID"}, {"BtChangeID~"}},
          Cells{{"BtStep2~"}, {"BtStep2Stop"}},
          Cells{{"ZpGB", "Panel2"}, {"BtZpRead", "BtZpWrite", "BtSetDefault", "BitBtn1"}},
          Cells{{"BtLoadFile"}, {"BtSaveFile"}}, Cells{{"ButtonListCb"}, {"ButtonListEdit"}}})
        fitRowAsLaidOut(this, row);
    // Every other control that shows a text grows alone as far as it needs: a caption, a group's title and
    // items, a remote-control key. A text is short in one font and not in another, so none is passed over.
    for (QWidget *c : centralWidget()->findChildren<QWidget *>())
        kv::fitAlone(c);
    for (QHeaderView *h : findChildren<QHeaderView *>())
        if (h->orientation() == Qt::Horizontal && h->isVisibleTo(this))
            kv::fitColumnTitles(h);

    // The panels make room for what grew; the window widens as far as the screen lets it.
    const int bottom = StatusBar1->sizeHint().height();
    const QSize need = kv::makeRoom(centralWidget(), laid, {WindowWidth, WindowHeight - bottom});
    const QSize screenSize =
        screen() ? screen()->availableGeometry().size() : QSize(WindowWidth, WindowHeight);
    setFixedSize(
        std::clamp(need.width(), WindowWidth, std::max(WindowWidth, screenSize.width())),
        std::clamp(need.height() + bottom, WindowHeight, std::max(WindowHeight, screenSize.height())));
    // The version caption stays under the remote panel.
    PanelVer->move(RemoconPanel->x() + laid.of(PanelVer).x() - laid.of(RemoconPanel).x(), PanelVer->y());
}
