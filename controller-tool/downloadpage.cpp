/*
 * Lets the user pick motion or action files from a folder tree and a file list, queue them into
 * fixed-size slot lists, and send the shown list to the controller. The radio group decides which
 * kind every action works on. Each change goes through lists_ and is followed by
 * RefreshDownloadList, which rebuilds the table, the pie chart of estimated memory and the status
 * panels. CurrentListItem is the row that delete, move and the details act on, and dropRow_ is the
 * one row drawn highlighted. While a download runs, downloadHold keeps the list-changing controls
 * off, and tell() shows its messages in the status bar instead of a box.
 */
#include "downloadpage.h"

#include "downloadrun.h"
#include "langtexts.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/regularfile.h"
#include "link/controllerlink.h"
#include "link/serialport.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/holdcontrols.h"
#include "ui/portend.h"
#include "ui/readrefusal.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeView>
#include <QUrl>

#include <optional>
#include <string>

namespace {

// Colour of unknown platform codes and of the chart's slice for the remaining memory.
constexpr QRgb Grey = 0x808080;
// How long a message from tell() stays in the status bar.
constexpr int StatusMessageMs = 5000;

// Runs a function when the scope ends, also when an error leaves it.
template <class F> struct ScopeExit {
    F f;
    // Runs on every way out of the scope, a return or an exception; DownloadBtClick relies on this
    // to release the hold.
    ~ScopeExit() { f(); }
};
// Lets ScopeExit{lambda} be written without naming the lambda's type.
template <class F> ScopeExit(F) -> ScopeExit<F>;

// Extension from the last "." of the file name, the dot included, in small letters (the lists take
// ".KVM" as ".kvm", as the file list shows both); empty without one.
QString extensionOf(const QString &path) {
    // Only the file name is searched, so a dot in a folder name is never taken: "d.x/Walk.KVM"
    // gives ".kvm", "README" gives empty, and ".kvm" alone gives ".kvm".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool folderExists(const QString &folder) {
    // An empty path counts as missing, so a list with no stored folder moves nothing.
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Draws each row in the colour the page gives it, and the drop-target row highlighted.
class RowDelegate : public QStyledItemDelegate {
  public:
    RowDelegate(const DownloadPage &page, QObject *parent) : QStyledItemDelegate(parent), page_(page) {}

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The drop-target row gets the selected state instead of its platform colour; every other
        // row is filled with its slot's colour from ListView1CustomDrawItem.
        if (index.row() == page_.dropTargetRow())
            option->state |= QStyle::State_Selected;
        else
            option->backgroundBrush = page_.ListView1CustomDrawItem(index.row());
    }

  private:
    const DownloadPage &page_;
};

// A label centred at the top of a fixed rectangle, bold when asked.
QLabel *makeLabel(QWidget *parent, const char *name, const char *text, QRect geometry, bool bold) {
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DownloadPage: layout

DownloadPage::DownloadPage(const DownloadContext &ctx, QWidget *DownloadTs)
    : QObject(DownloadTs), ctx_(ctx), lists_(ctx.st) {
    Panel1 = new QFrame(DownloadTs);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(3, 3, 777, 430);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    {
        QPalette p = Panel1->palette();
        p.setColor(QPalette::Window, QColor(0xF4, 0xF7, 0xFC)); // the inactive-border colour
        Panel1->setPalette(p);
    }

    RadioGroup1 = new RadioGroup(Panel1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setTitle(QString::fromUtf8("데이터 종류"));
    RadioGroup1->setGeometry(17, 10, 744, 57);
    // Item 0 is the motion list and item 1 the action list, as shownKind reads them.
    RadioGroup1->setItems({QString::fromUtf8("모션 파일 (*.kvm)"), QString::fromUtf8("액션 파일 (*.kva)")});

    Label1 = makeLabel(Panel1, "Label1", "디렉토리", {17, 73, 281, 15}, true);
    Label2 = makeLabel(Panel1, "Label2", "파일", {17, 281, 282, 15}, true);
    Label3 = makeLabel(Panel1, "Label3", "다운로드할 파일 목록", {343, 73, 273, 15}, true);
    Label7 = makeLabel(Panel1, "Label7", "메모리 공간", {635, 72, 125, 15}, true);
    // Made before Chart1 so that the chart covers them until it is hidden.
    Label6 = makeLabel(Panel1, "Label6", "메모리", {604, 136, 125, 14}, false);
    Label8 = makeLabel(Panel1, "Label8", "초과", {604, 152, 125, 14}, false);

    DirModel = new QFileSystemModel(this);
    // Folders and drives only, without "." and "..": files are listed by FileListBox1.
    DirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    DirModel->setRootPath(QDir::rootPath());
    DirTree1 = new QTreeView(Panel1);
    DirTree1->setObjectName(QStringLiteral("DirTree1"));
    DirTree1->setGeometry(17, 90, 281, 183);
    DirTree1->setModel(DirModel);
    DirTree1->setHeaderHidden(true);
    // Only the name column stays; size, type and date are hidden.
    for (int c = 1; c < DirModel->columnCount(); ++c)
        DirTree1->hideColumn(c);
    // The column is as wide as its rows, so that a deep folder makes the tree scroll sideways.
    DirTree1->header()->setStretchLastSection(false);
    DirTree1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The model reads folders in the background: each time rows arrive the tree grows, and the
    // shown folder is brought into view again until the user moves the tree himself.
    for (QScrollBar *bar : {DirTree1->verticalScrollBar(), DirTree1->horizontalScrollBar()}) {
        connect(
            bar, &QScrollBar::rangeChanged, this,
            [this] {
                // Only while treeScrollPending_ is set, that is, after setDirTreeFolder and before
                // the user moves the tree.
                if (treeScrollPending_)
                    showTreeFolder();
            },
            Qt::QueuedConnection); // after the tree has finished laying out the new rows
        // Any scroll action by the user stops the page pulling the tree back to its folder.
        connect(bar, &QScrollBar::actionTriggered, this, [this] { treeScrollPending_ = false; });
    }
    // A press on a row also counts as the user moving the tree.
    connect(DirTree1, &QTreeView::pressed, this, [this] { treeScrollPending_ = false; });

    FileListBox1 = new QListWidget(Panel1);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(17, 299, 281, 123);
    // Several files can be selected so that Button1 adds them all at once.
    FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    Button1 = new QPushButton(QStringLiteral(">"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(310, 326, 23, 25);
    Button2 = new QPushButton(QStringLiteral(">>"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(310, 366, 23, 25);

    ListView1 = new QTableWidget(0, 2, Panel1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(344, 90, 272, 330);
    ListView1->setHorizontalHeaderLabels({QString::fromUtf8("순서"), QString::fromUtf8("파일 이름")});
    ListView1->setColumnWidth(0, 45);
    ListView1->setColumnWidth(1, 225);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(17);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, as CurrentListItem holds a single slot.
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setShowGrid(true);
    // Tab goes on to the buttons beside the list, as everywhere else; the arrow keys move inside it.
    ListView1->setTabKeyNavigation(false);
    ListView1->setWordWrap(false);
    ListView1->setItemDelegate(new RowDelegate(*this, ListView1));
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    // The table itself gets the key events and its viewport the drag and drop events; eventFilter
    // tells them apart.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);

    Series1 = new QPieSeries(this);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPieSize(0.6);
    auto *chart = new QChart;
    chart->addSeries(Series1);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    Chart1 = new QChartView(chart, Panel1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(633, 89, 125, 122);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);

    auto makeButton = [this](const char *name, const char *text, QRect geometry) {
        auto *b = new QPushButton(QString::fromUtf8(text), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        return b;
    };
    UpArrowBt = makeButton("UpArrowBt", "위로 이동", {633, 224, 125, 28});
    DownArrowBt = makeButton("DownArrowBt", "아래로 이동", {633, 259, 125, 28});
    DeleteBt = makeButton("DeleteBt", "지우기", {633, 295, 125, 28});
    DelAllBt = makeButton("DelAllBt", "모두 지우기", {633, 330, 125, 28});
    DownloadBt = makeButton("DownloadBt", "다운로드", {633, 375, 125, 43});
    {
        QFont f = DownloadBt->font();
        f.setBold(true);
        DownloadBt->setFont(f);
    }
    // Stays off until RefreshDownloadList finds the port open.
    DownloadBt->setEnabled(false);

    // Tree and file list both start at the working folder.
    setDirTreeFolder(QDir::currentPath());
    setFileListFolder(QDir::currentPath());
    ensureStatusPanels();

    // Handlers ignore the signals' arguments; an error inside one ends it with its message shown.
    auto on = [this](auto handler) {
        return kv::guarded(ctx_.dialogs, [handler](auto &&...) { handler(); });
    };
    connect(RadioGroup1, &RadioGroup::clicked, this, on([this] { RadioGroup1Click(); }));
    connect(DirTree1, &QTreeView::clicked, this, kv::guarded(ctx_.dialogs, [this](const QModelIndex &index) {
                // The clicked folder goes into treeFolder_ before DirTree1Click stores it as the
                // list's last folder.
                treeFolder_ = DirModel->filePath(index);
                DirTree1Click();
            }));
    // Moving to another folder by keyboard chooses it as a click does; the page's own moves of the tree
    // come with treeFolder_ already set.
    connect(DirTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            kv::guarded(ctx_.dialogs, [this](const QModelIndex &current, const QModelIndex &) {
                const QString folder = DirModel->filePath(current);
                // The page's own setDirTreeFolder has already set treeFolder_ to this folder, so
                // its move of the current index does not run DirTree1Click a second time.
                if (!current.isValid() || folder == treeFolder_)
                    return;
                // A keyboard move is the user's own, so the tree is no longer pulled back.
                treeScrollPending_ = false;
                treeFolder_ = folder;
                DirTree1Click();
            }));
    connect(Button1, &QPushButton::clicked, this, on([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, on([this] { Button2Click(); }));
    connect(ListView1, &QTableWidget::clicked, this, on([this] { ListView1Click(); }));
    // A row the user selects (a click, an arrow key) takes the mark's place: one row is drawn highlighted.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selecting any row other than the marked one drops the mark, and the viewport is redrawn
        // so the old mark loses its highlight.
        if (dropRow_ >= 0 && !ListView1->selectionModel()->isRowSelected(dropRow_)) {
            dropRow_ = -1;
            ListView1->viewport()->update();
        }
    });
    connect(UpArrowBt, &QPushButton::clicked, this, on([this] { UpArrowBtClick(); }));
    connect(DownArrowBt, &QPushButton::clicked, this, on([this] { DownArrowBtClick(); }));
    connect(DeleteBt, &QPushButton::clicked, this, on([this] { DeleteBtClick(); }));
    connect(DelAllBt, &QPushButton::clicked, this, on([this] { DelAllBtClick(); }));
    connect(DownloadBt, &QPushButton::clicked, this, on([this] { DownloadBtClick(); }));
}

void DownloadPage::ensureStatusPanels() {
    // Made once; with no status bar there are no panels, and statusPanelText then returns empty
    // text.
    if (StatusPanels[0] || !ctx_.statusBar)
        return;
    // In the order ShowEntryDetails fills them: file name, size, platform code, scene or statement
    // count, run time.
    static constexpr int widths[5] = {250, 130, 100, 100, 100};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(ctx_.statusBar);
        l->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        l->setFixedWidth(widths[i]);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        ctx_.statusBar->addWidget(l);
        StatusPanels[i] = l;
    }
}

QString DownloadPage::statusPanelText(int panel) const {
    // A panel number outside 0..4, or a panel never made, reads as empty text.
    return panel >= 0 && panel < 5 && StatusPanels[panel] ? StatusPanels[panel]->text() : QString();
}

void DownloadPage::setStatusPanels(const QStringList &texts) {
    ensureStatusPanels();
    // Texts beyond the fifth are ignored and missing ones blank their panels, so
    // setStatusPanels({}) clears all five.
    for (int i = 0; i < 5; ++i)
        if (StatusPanels[i])
            StatusPanels[i]->setText(i < texts.size() ? texts[i] : QString());
}

// ---------------------------------------------------------------------------------------------
// Folder tree and file list

void DownloadPage::setDirTreeFolder(const QString &folder) {
    // Absolute and cleaned, so that it compares equal with the model's filePath in the
    // currentChanged handler.
    treeFolder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QModelIndex index = DirModel->index(treeFolder_);
    // A folder the model does not know leaves the tree where it is, though treeFolder_ has already
    // changed.
    if (index.isValid()) {
        DirTree1->setCurrentIndex(index);
        showTreeFolder();
        // Set after the first scroll, so the rangeChanged handlers scroll again as the background
        // read adds rows.
        treeScrollPending_ = true;
    }
}

void DownloadPage::showTreeFolder() {
    const QModelIndex index = DirTree1->currentIndex();
    QScrollBar *across = DirTree1->horizontalScrollBar();
    DirTree1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Across, scrollTo centres the whole column, which can hide the names of the folder and those above
    // it. Scroll only as far as the folder's name needs to be seen whole, never past its start.
    const int start = DirTree1->visualRect(index).left() + across->value();
    const int nameEnd = start + DirTree1->sizeHintForIndex(index).width();
    across->setValue(qMin(start, qMax(0, nameEnd - DirTree1->viewport()->width())));
}

void DownloadPage::setFileListFolder(const QString &folder) {
    // An empty folder stays empty, and readFileList then leaves the list empty.
    listFolder_ = folder.isEmpty() ? folder : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    readFileList();
}

void DownloadPage::setFileListMask(const QString &mask) {
    // Set as given, for example "*.kvm", and applied by the re-read that follows.
    listMask_ = mask;
    readFileList();
}

void DownloadPage::readFileList() {
    // Selection and current item survive a re-read of the same folder.
    QStringList selected;
    // Kept by name, since clear() below destroys the items.
    for (const QListWidgetItem *it : FileListBox1->selectedItems())
        selected << it->text();
    const QString current = FileListBox1->currentItem() ? FileListBox1->currentItem()->text() : QString();

    FileListBox1->clear();
    if (listFolder_.isEmpty())
        return;
    // The mask does not care about case, as the file list always did.
    const QStringList names =
        QDir(listFolder_)
            .entryList(QStringList{listMask_}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // Sorted by name without regard to case, hidden files included.
    FileListBox1->addItems(names);
    for (int i = 0; i < FileListBox1->count(); ++i) {
        QListWidgetItem *it = FileListBox1->item(i);
        // NoUpdate makes it current without touching the selection that the next line restores.
        if (it->text() == current)
            FileListBox1->setCurrentItem(it, QItemSelectionModel::NoUpdate);
        if (selected.contains(it->text()))
            it->setSelected(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Lists

DownloadPage::Kind DownloadPage::shownKind() const {
    // Anything but 1, including -1 when nothing is chosen, shows the motion list.
    return RadioGroup1->itemIndex() == 1 ? Action : Motion;
}

QColor DownloadPage::PlatformColour(int32_t code, QColor windowColour) {
    // Code 0 takes the table's own background, codes 1 to 4 fixed colours, and any other code
    // grey.
    switch (code) {
    case 0:
        return windowColour;
    case 1:
        return QColor(0x62, 0x84, 0xDF);
    case 2:
        return QColor(0xFF, 0x80, 0xFF);
    case 3:
        return QColor(0xFF, 0x68, 0x68);
    case 4:
        return QColor(0xF3, 0xDC, 0x6D);
    default:
        return QColor(Grey);
    }
}

QColor DownloadPage::ListView1CustomDrawItem(int row) const {
    const ToolState &s = ctx_.st;
    const QColor window = ListView1->palette().color(QPalette::Base);
    // Row -1, and rows beyond the platform vector below, keep the window colour.
    if (row < 0)
        return window;
    const auto r = static_cast<size_t>(row);
    if (shownKind() == Motion)
        return r < s.MotionPlatform.size() ? PlatformColour(s.MotionPlatform[r], window) : window;
    return r < s.ActionPlatform.size() ? PlatformColour(s.ActionPlatform[r], window) : window;
}

void DownloadPage::RefreshDownloadList() {
    const Kind kind = shownKind();
    SlotLists::List l = lists_.list(kind);

    // The rows are rebuilt, so the old mark and selection no longer point at anything.
    dropRow_ = -1;
    ListView1->clearSelection();
    ListView1->setRowCount(0);
    Series1->clear();
    setStatusPanels({});

    uint32_t used = 0;
    const QColor window = ListView1->palette().color(QPalette::Base);
    // One row per slot, so empty slots show only their number.
    ListView1->setRowCount(l.capacity);
    CurrentListItem = -1;
    for (int p = 0; p < l.capacity; ++p) {
        ListView1->setItem(p, 0, new QTableWidgetItem(QString::number(p + 1)));
        // After the loop CurrentListItem is the last slot (capacity - 1), or -1 with no slots;
        // markRow sets it again where the page needs another row.
        CurrentListItem = p;
        const std::string &path = l.paths[static_cast<size_t>(p)];
        if (path.empty())
            continue;
        ListView1->setItem(p, 1, new QTableWidgetItem(QFileInfo(kv::fromCp949(path)).fileName()));
        // Each filled slot adds a slice of its estimated size, labelled with its slot number and
        // coloured by its platform code from column 1.
        const uint32_t estimate = lists_.estimate(kind, p);
        QPieSlice *slice = Series1->append(QString::number(p + 1), estimate);
        slice->setBrush(PlatformColour(l.columns[1][static_cast<size_t>(p)], window));
        slice->setLabelVisible(true);
        used += estimate;
    }

    // The controller's memory for this kind, as last read by the link.
    const auto memory =
        static_cast<uint32_t>(kind == Motion ? ctx_.link.state.MotionMemSize : ctx_.link.state.ActionMemSize);
    // The slice "E" is what is left of that memory after the filled slots.
    QPieSlice *rest = Series1->append(QStringLiteral("E"), static_cast<uint32_t>(memory - used));
    rest->setBrush(QColor(Grey));
    rest->setLabelVisible(true);

    // Goes through downloadHold so that a refresh during a download leaves the button off.
    ctx_.downloadHold.setEnabled(DownloadBt, ctx_.port.isOpen());
    // The labels under the chart tell that the memory is exceeded; the chart covers them otherwise.
    Chart1->setVisible(used <= memory);
    // Over the memory the chart hides and the two labels beneath it show; otherwise the chart
    // covers them.
    Label6->setVisible(used > memory);
    Label8->setVisible(used > memory);

    const QString last = kv::fromCp949(l.lastPath);
    // The file list follows the list's stored folder whenever that folder exists.
    if (folderExists(last))
        setFileListFolder(last);
}

void DownloadPage::ShowEntryDetails() {
    const Kind kind = shownKind();
    SlotLists::List l = lists_.list(kind);
    const int s = CurrentListItem;
    // Nothing changes with an empty list or with no row in range.
    if (l.count == 0 || s < 0 || s >= l.capacity)
        return;
    const auto i = static_cast<size_t>(s);
    const int32_t code = l.columns[1][i];
    const bool known =
        code >= 0 && code <= 255 && kv::PlatformIndex(static_cast<uint8_t>(code)) < kv::PlatformCount;
    QStringList panels;
    panels << QFileInfo(kv::fromCp949(l.paths[i])).fileName();
    // Column 0 holds the file's size in bytes, column 1 its platform code.
    panels << QString::number(l.columns[0][i]) + QStringLiteral(" [Bytes]");
    panels << QString::number(known ? code : 0);
    // A motion shows its scene count and run time; an action shows its statement count and leaves
    // the fifth panel blank.
    if (kind == Motion) {
        panels << QString::number(ctx_.st.MotionSceneCount[i]) + QStringLiteral(" [Scenes]");
        panels << QString::number(ctx_.st.MotionRunTime[i]) + QStringLiteral(" [msec]");
    } else {
        panels << QString::number(ctx_.st.ActionStatementCount[i]) + QStringLiteral(" [St.]");
        panels << QString();
    }
    setStatusPanels(panels);
}

// ---------------------------------------------------------------------------------------------
// Adding

void DownloadPage::showText(const std::string &cp949) {
    // The language texts are code page 949 bytes; they are converted for the box.
    ctx_.dialogs.showMessage(kv::fromCp949(cp949));
}

void DownloadPage::showReadFailure(const kv::ReadResult &r, const QString &path) {
    showRefused({kv::actionRefusalText(r, path, kv::ToolStatementCapacity)});
}

bool DownloadPage::addFile(Kind kind, const QString &path, FileRecords &rec, QStringList &refused) {
    // Paths are kept as code page 949 texts; a name it cannot hold could never be found again.
    const std::optional<std::string> stored = kv::tryToCp949(path);
    if (!stored) {
        refused << kv::MsgQ(kv::Msg::FileNameNotCp949, {path});
        return false;
    }
    kv::ReadResult r;
    try {
        // rec is shared by every file of one add, so each file is read alongside those before it.
        r = lists_.add(kind, path, *stored, rec);
    } catch (const kv::KvError &e) {
        // A field that does not convert refuses this file alone; the files after it are still added.
        refused << kv::fieldErrorText(e, path);
        return false;
    }
    // A failed read adds its reason to the refusals shown afterwards.
    if (r.readFailure())
        refused << kv::actionRefusalText(r, path, kv::ToolStatementCapacity);
    return r.ok();
}

void DownloadPage::showRefused(const QStringList &refused) {
    if (refused.isEmpty())
        return;
    // One box: the language texts' read-failure line, then each non-empty reason on its own line.
    QStringList lines{kv::fromCp949(ctx_.texts.readFailure())};
    for (const QString &why : refused)
        if (!why.isEmpty())
            lines << why;
    ctx_.dialogs.showMessage(lines.join(QLatin1Char('\n')));
}

void DownloadPage::addFiles(bool selectedOnly) {
    // With nothing selected Button1 does nothing at all, not even a refresh.
    if (selectedOnly && FileListBox1->selectedItems().isEmpty())
        return;
    const Kind kind = shownKind();
    const QString ext = kind == Motion ? QStringLiteral(".kvm") : QStringLiteral(".kva");
    FileRecords rec;
    QStringList refused;
    {
        const kv::LockWaitScope oneWait; // for all the files, however many another program keeps locked
        for (int n = 0; n < FileListBox1->count(); ++n) {
            QListWidgetItem *item = FileListBox1->item(n);
            if (selectedOnly && !item->isSelected())
                continue;
            const QString path = QDir(listFolder_).filePath(item->text());
            // Read again for each file, as each add raises the count; files of the other kind and
            // any file after the list is full are skipped without a word.
            SlotLists::List l = lists_.list(kind);
            if (extensionOf(path) != ext || l.count >= l.capacity)
                continue;
            addFile(kind, path, rec, refused);
        }
    } // the scope ends before the message: a nested event loop then runs other operations
    RefreshDownloadList();
    showRefused(refused);
}

void DownloadPage::Button1Click() {
    addFiles(true);
}

void DownloadPage::Button2Click() {
    addFiles(false);
}

void DownloadPage::AddDroppedFiles(const QStringList &paths) {
    // The list is not changed during a download, and tell() keeps the message out of a box.
    if (ctx_.downloadHold.held()) { // the download reads the list as it goes
        tell(kv::MsgQ(kv::Msg::ListHeldInDownload));
        return;
    }
    const Kind kind = shownKind();
    const QString ext = kind == Motion ? QStringLiteral(".kvm") : QStringLiteral(".kva");
    FileRecords rec;
    QStringList refused;
    {
        const kv::LockWaitScope oneWait;
        for (const QString &dropped : paths) {
            // Absolute, so that the stored path and the folder below do not depend on the working
            // folder.
            const QString path = QFileInfo(dropped).absoluteFilePath();
            SlotLists::List l = lists_.list(kind);
            if (extensionOf(path) != ext || l.count >= l.capacity)
                continue;
            // Only a file that was added moves the tree; with several, the last added file's
            // folder wins.
            if (!addFile(kind, path, rec, refused))
                continue;
            QString folder = QFileInfo(path).absolutePath();
            // The folder is stored ending in "/".
            if (!folder.endsWith(u'/'))
                folder += u'/';
            // A folder name that code page 949 cannot hold leaves the stored folder and the tree
            // as they were.
            if (const auto bytes = kv::tryToCp949(folder)) {
                l.lastPath = *bytes;
                if (folderExists(folder))
                    setDirTreeFolder(folder);
            }
        }
    }
    RefreshDownloadList();
    showRefused(refused);
}

// ---------------------------------------------------------------------------------------------
// Switching, clicks, keys

void DownloadPage::RadioGroup1Click() {
    // Run at start before any item is chosen: that is the choice of the motion list.
    if (RadioGroup1->itemIndex() < 0)
        RadioGroup1->setItemIndex(0, false);
    const Kind kind = shownKind();
    // Tree, mask and file list switch only when the list's stored folder exists; the mask is set
    // directly so that setFileListFolder reads the folder once.
    const QString last = kv::fromCp949(lists_.list(kind).lastPath);
    if (folderExists(last)) {
        setDirTreeFolder(last);
        listMask_ = kind == Motion ? QStringLiteral("*.kvm") : QStringLiteral("*.kva");
        // treeFolder_ here is the cleaned absolute form made by setDirTreeFolder.
        setFileListFolder(treeFolder_);
    }
    RefreshDownloadList();
}

void DownloadPage::DirTree1Click() {
    // A folder name that code page 949 cannot hold keeps the old stored folder and says so.
    if (const auto bytes = kv::tryToCp949(treeFolder_))
        lists_.list(shownKind()).lastPath = *bytes;
    else
        tell(kv::MsgQ(kv::Msg::FolderNameNotCp949, {treeFolder_}));
    RefreshDownloadList();
}

void DownloadPage::tell(const QString &text) {
    // No box may open under a download, so during one the message goes to the status bar for
    // StatusMessageMs.
    if (ctx_.downloadHold.held() && ctx_.statusBar)
        ctx_.statusBar->showMessage(text, StatusMessageMs);
    else
        ctx_.dialogs.showMessage(text);
}

void DownloadPage::ListView1Click() {
    const int row = ListView1->currentRow();
    // Ignored when no row is current.
    if (row < 0)
        return;
    CurrentListItem = row;
    ShowEntryDetails();
}

void DownloadPage::markRow(int row) {
    // Rows outside the table are ignored, for example slot -1 after a failed move.
    if (row < 0 || row >= ListView1->rowCount())
        return;
    // The row drawn highlighted is the selected one, which the next key or button acts on.
    ListView1->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // dropRow_ makes RowDelegate draw the row highlighted; the viewport is redrawn to show it.
    dropRow_ = row;
    CurrentListItem = row;
    ListView1->viewport()->update();
}

void DownloadPage::deleteEntry() {
    const int s = CurrentListItem;
    // During a download, or when the slot cannot be removed, nothing changes.
    if (ctx_.downloadHold.held() || !lists_.remove(shownKind(), s))
        return;
    RefreshDownloadList();
    // The refresh has reset the mark and CurrentListItem; this puts both back on slot s.
    markRow(s);
}

void DownloadPage::moveEntry(int step) {
    const int s = CurrentListItem;
    if (ctx_.downloadHold.held() || !lists_.move(shownKind(), s, step))
        return;
    RefreshDownloadList();
    // The mark follows the moved entry: moving slot 3 up by one marks slot 2.
    markRow(s + step);
}

void DownloadPage::DeleteBtClick() {
    if (!ListView1->selectionModel()->hasSelection())
        return;
    deleteEntry();
    // The refresh cleared the panels; this fills them for the marked row.
    ShowEntryDetails();
}

void DownloadPage::UpArrowBtClick() {
    if (!ListView1->selectionModel()->hasSelection())
        return;
    moveEntry(-1);
    ShowEntryDetails();
}

void DownloadPage::DownArrowBtClick() {
    if (!ListView1->selectionModel()->hasSelection())
        return;
    moveEntry(+1);
    ShowEntryDetails();
}

void DownloadPage::DelAllBtClick() {
    lists_.clear(shownKind());
    RefreshDownloadList();
}

void DownloadPage::ListView1KeyDown(QKeyEvent *e) {
    // The Delete key acts only with a selected row; deleteEntry itself refuses during a download.
    if (e->key() != Qt::Key_Delete || !ListView1->selectionModel()->hasSelection())
        return;
    deleteEntry();
}

void DownloadPage::ListView1KeyUp(QKeyEvent *e) {
    // One move per key press, however long the key is held.
    if (e->isAutoRepeat())
        return;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Like the buttons, the keypad's keys move the selected row only.
    const bool selected = ListView1->selectionModel()->hasSelection();
    switch (e->key()) {
    // Keypad plus moves the entry up and keypad minus moves it down.
    case Qt::Key_Plus:
        if (keypad && selected)
            moveEntry(-1);
        break;
    case Qt::Key_Minus:
        if (keypad && selected)
            moveEntry(+1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // After the arrow keys have moved the current row, it is taken as a click would take it.
        ListView1Click();
        break;
    default:
        break;
    }
}

bool DownloadPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ListView1) {
        if (event->type() == QEvent::KeyPress)
            kv::guarded(ctx_.dialogs, [&] { ListView1KeyDown(static_cast<QKeyEvent *>(event)); })();
        else if (event->type() == QEvent::KeyRelease)
            kv::guarded(ctx_.dialogs, [&] { ListView1KeyUp(static_cast<QKeyEvent *>(event)); })();
        // The table still handles every key itself, so the arrow keys keep moving its current row.
        return false;
    }
    if (watched == ListView1->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDropEvent *>(event);
            // Only drags that carry URLs are accepted.
            if (e->mimeData() && e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            if (!e->mimeData() || !e->mimeData()->hasUrls())
                return false;
            QStringList paths;
            // Only local files are kept; other URLs are dropped without a word.
            for (const QUrl &url : e->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            e->acceptProposedAction();
            kv::guarded(ctx_.dialogs, [&] { AddDroppedFiles(paths); })();
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Download

void DownloadPage::DownloadBtClick() {
    // Nothing happens with the port closed or while the link is busy, in which case
    // refuseWhileBusy decides the reply.
    if (!ctx_.port.isOpen() || ctx_.link.refuseWhileBusy())
        return;
    // The kind is fixed for the whole download, also if the user switches lists during a wait.
    const Kind kind = shownKind();
    const KvdeskTexts &t = ctx_.texts;
    // The same three texts, in the same order, as diagtext::controllerNoAnswer.
    const std::string noAnswer = t.get("T35") + " " + t.get("T36") + " " + t.get("T26");

    ctx_.link.SetDirectMode(false);
    // Off until the download ends, also through refreshes of the list meanwhile; then it follows the
    // port, which may have closed under the download. Nothing may change the list or open a box under
    // the download: the window turns off what it has that would.
    ctx_.downloadHold.hold({DownloadBt, Button1, Button2, UpArrowBt, DownArrowBt, DeleteBt, DelAllBt});
    // Tells the window a download has started, so it can turn off its own controls.
    emit downloadRunning(true);
    // Runs on every return below and on an exception: the hold ends, the button follows the port
    // again, and the window learns the download is over.
    ScopeExit enableAgain{[this] {
        ctx_.downloadHold.release();
        DownloadBt->setEnabled(ctx_.port.isOpen());
        emit downloadRunning(false);
    }};

    // Each entry is marked as it is sent, only for motions and only while the motion list is
    // shown.
    const DownloadOutcome run = RunDownload(ctx_.link, lists_, kind, [this, kind](int entry) {
        if (kind == Motion && shownKind() == Motion)
            markRow(entry);
    });
    // Closed under the download by the user, handed to a sibling program that asked for it, or gone with
    // its device (the message area has said so): the controller is not to blame.
    if (run.result == DownloadOutcome::Result::NotSent &&
        kv::TellDownloadCutByPort(ctx_.link, ctx_.dialogs, ctx_.statusBar))
        return;
    switch (run.result) {
    case DownloadOutcome::Result::Done:
        break;
    case DownloadOutcome::Result::MissingFile:
        showText(t.get("T23") + " " + t.get("T28"));
        return;
    case DownloadOutcome::Result::Unreadable:
        // run.entry is the slot whose file could not be read.
        showReadFailure(run.read, kv::fromCp949(lists_.list(kind).paths[static_cast<size_t>(run.entry)]));
        return;
    case DownloadOutcome::Result::NotSent:
        switch (run.transfer) {
        case kv::TransferResult::NotEnoughMemory:
            showText(t.get("T37") + " " + t.get("T30"));
            return;
        case kv::TransferResult::DataTimeout:
            // A motion's data timeout shows the milliseconds it took; an action's shows the
            // no-answer text.
            if (kind == Motion) {
                ctx_.dialogs.showMessage(QString::fromUtf8("시간초과 : ") + QString::number(run.elapsedMs));
                return;
            }
            showText(noAnswer);
            return;
        case kv::TransferResult::Busy: // the link has told the user already
            return;
        case kv::TransferResult::Ok:
        case kv::TransferResult::NoAnswer:
        case kv::TransferResult::HeadTimeout:
        case kv::TransferResult::ChecksumTimeout:
        case kv::TransferResult::PortClosed:
            showText(noAnswer);
            return;
        }
        return;
    }

    // Free memory in bytes times 0.001, with up to 15 significant digits: 12345 bytes reads
    // "12.345".
    const std::string kb = QString::number(run.freeMemory * 0.001, 'g', 15).toStdString();
    // The final report names the kind, the entry count of the sent list and the free memory in
    // KBytes.
    showText((kind == Motion ? t.get("T38") : t.get("T39")) + " " + t.get("T23") + " " + t.get("T22") + " " +
             t.get("T27") + " : " + std::to_string(lists_.list(kind).count) + t.get("T40") + "\n\r" +
             t.get("T41") + " : " + kb + " KBytes");
    kv::ControllerLink::ProcessMessages();
}
