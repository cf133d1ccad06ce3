// Room for the window's texts in the font in force, built-in or from the language file.
#include "velmorawindow.h"

#include "stmttabs.h"

#include "ui/portbox.h"
#include "ui/textfit.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <climits>

namespace {

using kv::RowCell;

// How far a row's right edge passes its limit (0 when it does not).
int beyond(int right, int limit) {
    return std::max(0, right - limit);
}

// A page's least width: its contents and the margin they keep on the left.
void keepPageWide(QWidget *page) {
    int right = 0, left = INT_MAX;
    for (QWidget *c : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        right = std::max(right, c->x() + c->width());
        left = std::min(left, c->x());
    }
    if (right > 0)
        page->setMinimumWidth(right + std::max(0, left));
}

// The height a page control whose own tab bar is hidden takes around its pages: its frame.
int frameAround(const QTabWidget *pages) {
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(pages);
    opt.lineWidth = pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages);
    opt.shape = QTabBar::RoundedNorth;
    const QRect contents = pages->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, pages);
    return opt.rect.height() - contents.height();
}

// How much taller a group must be for each of its pages to hold its lowest control under the group's title
// and tabs, all in the font in force. Keeps the page control that tall.
int pagesLack(QGroupBox *group, QTabWidget *pages) {
    int need = 0;
    for (int i = 0; i < pages->count(); ++i)
        for (QWidget *c : pages->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            need = std::max(need, c->y() + c->height());
    pages->setMinimumHeight(need + frameAround(pages));
    // The tabs in as many rows as the group's width takes.
    QLayout *lay = group->layout();
    const QMargins m = lay->contentsMargins();
    if (auto *tabs = group->findChild<StmtTabButtons *>())
        tabs->setFixedHeight(tabs->heightAt(group->contentsRect().width() - m.left() - m.right()));
    lay->invalidate();
    return std::max(0, lay->totalMinimumSize().height() - group->height());
}

// One acceleration axis: its caption above its lower edit, list and upper edit.
struct Axis {
    QLabel *caption;
    QSpinBox *lower;
    QComboBox *list;
    QSpinBox *upper;
};

// The lists show each mode whole; each axis's caption spans its column, and the columns stand apart.
void fitAxes(const std::array<Axis, 3> &axes) {
    std::vector<RowCell> columns;
    std::array<std::pair<int, int>, 3> gaps{};
    for (size_t i = 0; i < axes.size(); ++i) {
        const Axis &a = axes[i];
        gaps[i] = {a.list->x() - (a.lower->x() + a.lower->width()),
                   a.upper->x() - (a.list->x() + a.list->width())};
        kv::showsAnyItem(a.list);
        a.list->resize(std::max(a.list->width(), kv::textNeed(a.list)), a.list->height());
        const int span =
            a.lower->width() + gaps[i].first + a.list->width() + gaps[i].second + a.upper->width();
        columns.push_back({{a.caption}, -1, span});
    }
    kv::fitRow(columns, INT_MAX);
    for (size_t i = 0; i < axes.size(); ++i) {
        const Axis &a = axes[i];
        a.lower->move(a.caption->x(), a.lower->y());
        a.list->move(a.lower->x() + a.lower->width() + gaps[i].first, a.list->y());
        a.upper->move(a.list->x() + a.list->width() + gaps[i].second, a.upper->y());
    }
}

} // namespace

int VelmoraWindow::minOuterWidth() const {
    const int toolBarRight = DownloadSbtn->x() + DownloadSbtn->width();
    const int right = Panel3->width() + Panel3Margin;
    return std::max(toolBarRight + ToolBarGap + right, panel1Least_ + right + 2);
}

void VelmoraWindow::fitTexts() {
    // Tool bar: the buttons side by side.
    kv::fitRow({{{NewSbtn}}, {{OpenSbtn}}, {{SaveSbtn}}, {{SaveasSbtn}}, {{ConfigSbtn}}, {{DownloadSbtn}}},
               INT_MAX);

    // The right-hand panel: first what cannot give up room, then it widens as far as that needs. Each row
    // may reach as far right as its laid-out controls did.
    StatementEditor *e = editor;
    const int portLimit = Image1->x() + Image1->width();
    const int boxMargin = Panel2->width() - (e->UpdateStSbtn->x() + e->UpdateStSbtn->width());
    const int descMargin = Panel2->width() - (e->StDescEdit->x() + e->StDescEdit->width());
    kv::alsoShows(PortOpenBt, {texts.q("T4"), texts.q("T5")});
    kv::alsoShows(HyperlinkCb, {texts.q("T80")}); // the item it rests on
    // The port box shows a whole device path; the shortcut box gives up room it does not need first.
    int wider = beyond(kv::fitRow({{{SText2, ComPortBox}, -1, kv::portBoxNeed(ComPortBox)},
                                   {{SText3, BaudRateBox}},
                                   {{PortOpenBt}},
                                   {{BtPortScan}},
                                   {{HyperlinkCb}, 0},
                                   {{Image1}}},
                                  portLimit),
                       portLimit);
    fitAxes({{{e->SText40, e->C5P2_Edit, e->C5P1_Cb, e->C5P3_Edit},
              {e->SText41, e->C5P5_Edit, e->C5P4_Cb, e->C5P6_Edit},
              {e->SText42, e->C5P8_Edit, e->C5P7_Cb, e->C5P9_Edit}}});
    // The other pages' captions stand alone above their boxes; each page is as wide as what it holds.
    for (QTabWidget *pages : {e->PageControl1, e->PageControl2})
        for (int i = 0; i < pages->count(); ++i) {
            for (QLabel *l : pages->widget(i)->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                kv::fitAlone(l);
            keepPageWide(pages->widget(i));
        }
    for (QGroupBox *g : {GroupBox1, GroupBox2})
        wider = std::max(wider, g->minimumSizeHint().width() - g->width());
    auto widen = [this](int by) {
        Panel3->resize(Panel3->width() + by, Panel3->height());
        for (QWidget *w : {Panel2, static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox2)})
            w->resize(w->width() + by, w->height());
    };
    widen(wider);

    // The statement box: the name box gives up room before the panel widens further.
    const int nameLeast = e->StNameEdit->minimumSizeHint().width() +
                          e->StNameEdit->fontMetrics().horizontalAdvance(QStringLiteral("ST0000"));
    const int boxLimit = Panel2->width() - boxMargin;
    widen(beyond(kv::fitRow({{{e->Label3, e->Label5}},
                             {{e->StNameEdit}, nameLeast},
                             {{e->AddStSbtn}},
                             {{e->DelStSbtn}},
                             {{e->UpdateStSbtn}}},
                            boxLimit),
                 boxLimit));
    e->StDescEdit->setGeometry(e->StNameEdit->x(), e->StDescEdit->y(),
                               Panel2->width() - descMargin - e->StNameEdit->x(), e->StDescEdit->height());

    kv::fitColumnTitles(ListView1->header());

    // Platform and statement count: the platform box gives up room it does not need for any platform name.
    QStringList platforms;
    for (int i = 0; i < gPfCb->count(); ++i)
        platforms << gPfCb->itemText(i);
    kv::alsoShows(PFLabel, platforms);
    kv::alsoShows(TotalStLabel, {QString::number(ActionInfo ? ActionInfo->Capacity() : 1000)});
    const int countLimit = TotalStLabel->x() + TotalStLabel->width();
    const int countRight = kv::fitRow({{{Label1}}, {{PFLabel}, 0}, {{Label4}}, {{TotalStLabel}}}, countLimit);
    panel1Least_ = countRight > countLimit ? Panel1->width() + countRight - countLimit : 0;

    // The pages: a taller font takes height from them (the groups' titles, the tabs). The groups grow as far
    // as their pages need, the second moving down, and the window and the statement list grow as much.
    const int lack1 = pagesLack(GroupBox1, e->PageControl1);
    const int lack2 = pagesLack(GroupBox2, e->PageControl2);
    GroupBox1->resize(GroupBox1->width(), GroupBox1->height() + lack1);
    GroupBox2->setGeometry(GroupBox2->x(), GroupBox2->y() + lack1, GroupBox2->width(),
                           GroupBox2->height() + lack2);
    const int taller = lack1 + lack2;
    for (QWidget *w :
         {static_cast<QWidget *>(Panel3), static_cast<QWidget *>(Panel1), static_cast<QWidget *>(ListView1)})
        w->resize(w->width(), w->height() + taller);
    ProgressBar1->move(ProgressBar1->x(), ProgressBar1->y() + taller);
    heldHeight_ = WindowHeight + taller;
    setFixedHeight(heldHeight_ - FrameHeight);

    setMinimumWidth(minOuterWidth() - FrameWidth);
    resizeOuter(std::max(outerWidth(), minOuterWidth()), heldHeight_);
}
