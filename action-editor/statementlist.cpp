/*
 * Keeps the window's statement list view in step with the action document and runs the list
 * commands on it. Rows are rebuilt from the document, each statement's texts turned into cells,
 * and the current statement (CurSt, shared with the window through the context) is highlighted.
 * When the user moves the highlight, ListView1Click loads the row, and the refresh comes from
 * RefreshActionView in the class built on this one. The highlighting_ flag is raised while the
 * program itself clears or selects rows, so those selection changes load nothing. Popup commands
 * and the Ctrl+C, Ctrl+V and Delete keys first take the selection as current, then change the
 * document and call listChanged.
 */
#include "statementlist.h"

#include "velmoratexts.h"

#include "core/actionfile.h"
#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/copybuffer.h"
#include "core/statementcode.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace {

using kv::guardedSlot;

// Wraps a UTF-8 literal, which is how the column captions in this source are written.
QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

StatementList::StatementList(const ListContext &ctx, QObject *parent) : QObject(parent), ctx_(ctx) {
    setUpList();
}

void StatementList::setUpList() {
    QTreeWidget *lv = ctx_.ListView1;
    if (!lv)
        return;
    // Extended whole-row selection lets Copy and Delete take several rows at once; rowSelection
    // hands them on as one flag per row.
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setColumnCount(5);
    lv->setHeaderLabels({u("인덱스"), u("문 이름"), u("조건부"), u("실행부"), u("설명")});
    // Widths in pixels of the five columns, in header order.
    const int widths[] = {51, 65, 140, 200, 200};
    for (int i = 0; i < 5; ++i)
        lv->setColumnWidth(i, widths[i]);
    listViewport_ = lv->viewport();
    // Key presses reach the tree widget but mouse releases reach its viewport, so both are
    // filtered.
    lv->installEventFilter(this);
    listViewport_->installEventFilter(this);

    PopupMenu1 = new QMenu(lv);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Popup1_Insert = item(PopupMenu1, "Popup1_Insert", "&Insert");
    Popup1_Copy = item(PopupMenu1, "Popup1_Copy", "&Copy");
    Popup1_Paste = PopupMenu1->addMenu(QStringLiteral("&Paste"));
    Popup1_Paste->setObjectName(QStringLiteral("Popup1_Paste"));
    Popup1_Paste_Insert = item(Popup1_Paste, "Popup1_Paste_Insert", "Insert");
    Popup1_Paste_Overwrite = item(Popup1_Paste, "Popup1_Paste_Overwrite", "Overwrite");
    Popup1_Delete = item(PopupMenu1, "Popup1_Delete", "Delete");
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in viewport coordinates, so it is mapped to the screen through the
    // viewport.
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this, lv](const QPoint &pos) { PopupMenu1->popup(lv->viewport()->mapToGlobal(pos)); });

    kv::Dialogs &d = ctx_.dialogs;
    // Each menu action runs its handler through kv::connectGuarded with the dialogs; an action
    // that was not built is skipped.
    auto action = [this, &d](QAction *a, void (StatementList::*h)()) {
        if (a)
            kv::connectGuarded(a, &QAction::triggered, this, d, h);
    };
    action(Popup1_Insert, &StatementList::Popup1_InsertClick);
    action(Popup1_Copy, &StatementList::Popup1_CopyClick);
    action(Popup1_Paste_Insert, &StatementList::Popup1_Paste_InsertClick);
    action(Popup1_Paste_Overwrite, &StatementList::Popup1_Paste_OverwriteClick);
    action(Popup1_Delete, &StatementList::Popup1_DeleteClick);

    // However the highlight moves (keys, any mouse button, a command), the row it lands on is loaded.
    connect(lv, &QTreeWidget::itemSelectionChanged, this, guardedSlot(d, [this] { followHighlight(); }));
}

QTreeWidgetItem *StatementList::selectedRow() const {
    QTreeWidget *lv = ctx_.ListView1;
    // Scans in row order, so with several rows selected the topmost one counts, not the one
    // clicked last.
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->isSelected())
            return lv->topLevelItem(i);
    return nullptr;
}

std::vector<bool> StatementList::rowSelection() const {
    QTreeWidget *lv = ctx_.ListView1;
    std::vector<bool> sel(static_cast<size_t>(lv->topLevelItemCount()));
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        sel[static_cast<size_t>(i)] = lv->topLevelItem(i)->isSelected();
    return sel;
}

void StatementList::ListView1Click() {
    QTreeWidgetItem *row = selectedRow();
    // With an empty document CurSt is left alone, whatever row is selected.
    if (!row || ctx_.doc.StatementCount == 0)
        return;
    CurItem = row;
    ctx_.CurSt = static_cast<uint32_t>(ctx_.ListView1->indexOfTopLevelItem(row));
    RefreshActionView();
}

void StatementList::followHighlight() {
    // Selection changes made by clearing, rebuilding or reselecting rows in code are ignored here.
    if (highlighting_)
        return;
    QTreeWidgetItem *row = selectedRow();
    // A move onto the row that is already current does nothing here; a left-button release in
    // eventFilter still reloads it.
    if (row && static_cast<uint32_t>(ctx_.ListView1->indexOfTopLevelItem(row)) != ctx_.CurSt)
        ListView1Click();
}

bool StatementList::eventFilter(QObject *watched, QEvent *event) {
    // Only compare pointers here: events still come while the list is being destroyed.
    QTreeWidget *lv = ctx_.ListView1;
    if (watched == listViewport_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The press has already set the selection.
        kv::guarded(ctx_.dialogs, [this] { ListView1Click(); })();
    } else if (watched == lv && lv && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Maps the three keys to the codes ListView1KeyDown takes; any other key becomes 0 and is
        // passed on.
        const int key = ke->key() == Qt::Key_C        ? 67
                        : ke->key() == Qt::Key_V      ? 86
                        : ke->key() == Qt::Key_Delete ? 46
                                                      : 0;
        const bool ctrl = ke->modifiers() & Qt::ControlModifier;
        // Delete counts with or without Ctrl, while C and V count only with Ctrl, so plain letters
        // still reach the list; returning true keeps the list from also handling the key.
        if (key == 46 || (ctrl && key != 0)) {
            kv::guarded(ctx_.dialogs, [this, key, ctrl] { ListView1KeyDown(key, ctrl); })();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StatementList::RebuildStatementList() {
    // Clearing and refilling the list fire selection changes; the rollback lowers the flag again
    // when the method returns.
    const QScopedValueRollback<bool> byProgram(highlighting_, true);
    ListDirty = false;
    QTreeWidget *lv = ctx_.ListView1;
    lv->clear();
    CurItem = nullptr;
    kv::sActionInfo &doc = ctx_.doc;
    const kv::StatementWords words{ctx_.texts.StatementText, ctx_.texts.get("ST2"), ctx_.texts.get("ST5")};
    // Example: StatementCount 5 with Capacity 3 builds three rows, so Statements is never read
    // past its capacity.
    const uint32_t count = std::min<uint32_t>(doc.StatementCount, static_cast<uint32_t>(doc.Capacity()));
    QList<QTreeWidgetItem *> rows;
    rows.reserve(static_cast<qsizetype>(count));
    for (uint32_t i = 0; i < count; ++i) {
        kv::sStatement &st = doc.Statements[i];
        // Each statement's list mark is cleared as its row is rebuilt.
        st.ListMark = 0;
        QStringList cells;
        for (const std::string &cell : kv::StatementRowTexts(i, st, words))
            cells << kv::fromCp949(cell);
        rows << new QTreeWidgetItem(cells);
    }
    // The rows are added in one call once they are all made.
    lv->addTopLevelItems(rows);
    showCurrentRow();
}

void StatementList::showCurrentRow() {
    const QScopedValueRollback<bool> byProgram(highlighting_, true);
    QTreeWidget *lv = ctx_.ListView1;
    CurItem = lv->topLevelItem(static_cast<int>(ctx_.CurSt));
    // A CurSt past the last row, or an empty list, gives nullptr: nothing gets selected and
    // CurItem stays nullptr.
    if (!CurItem)
        return;
    // The keys move on from here, too.
    lv->selectionModel()->setCurrentIndex(lv->indexFromItem(CurItem),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lv->scrollToItem(CurItem);
}

void StatementList::clearRows() {
    const QScopedValueRollback<bool> byProgram(highlighting_, true);
    ctx_.ListView1->clear();
    CurItem = nullptr;
}

// ---- list commands ----

bool StatementList::takeSelection() {
    QTreeWidgetItem *row = selectedRow();
    if (!row)
        return false;
    // The editor shows the current statement, always.
    if (static_cast<uint32_t>(ctx_.ListView1->indexOfTopLevelItem(row)) != ctx_.CurSt)
        ListView1Click();
    CurItem = row;
    return true;
}

void StatementList::showCopyFailures(const std::vector<uint32_t> &rows) {
    // The same T66 text is shown once for each row index returned; an empty vector shows nothing.
    for (size_t i = 0; i < rows.size(); ++i)
        ctx_.dialogs.showMessage(ctx_.texts.q("T66"));
}

void StatementList::tellFull() {
    // The document's capacity is passed as the message's one argument.
    ctx_.dialogs.showMessage(kv::MsgQ(kv::Msg::ActionFull, {QString::number(ctx_.doc.Capacity())}));
}

void StatementList::Popup1_InsertClick() {
    if (!takeSelection())
        return;
    // Inserts an empty statement at CurSt. A Full result shows the capacity message and leaves the
    // list as it was; any other result rebuilds it.
    if (kv::InsertEmptyStatement(ctx_.doc, ctx_.CurSt) == kv::ListOpResult::Full) {
        tellFull();
        return;
    }
    listChanged();
}

void StatementList::Popup1_CopyClick() {
    // Copy needs a selected row and at least one statement; it copies every selected row, not only
    // the current one.
    if (!takeSelection() || ctx_.doc.StatementCount == 0)
        return;
    showCopyFailures(kv::CopyStatements(kv::ProgramCopyBuffer(), ctx_.doc, rowSelection()));
}

void StatementList::Popup1_Paste_InsertClick() {
    if (!takeSelection())
        return;
    switch (kv::PasteInsert(kv::ProgramCopyBuffer(), ctx_.doc, ctx_.CurSt)) {
    case kv::ListOpResult::Full:
        tellFull();
        return;
    // Unlike Overwrite, a paste that did nothing leaves the list and the view untouched.
    case kv::ListOpResult::NothingDone:
        return;
    case kv::ListOpResult::Done:
        listChanged();
        return;
    }
}

void StatementList::Popup1_Paste_OverwriteClick() {
    if (!takeSelection())
        return;
    if (kv::PasteOverwrite(kv::ProgramCopyBuffer(), ctx_.doc, ctx_.CurSt) == kv::ListOpResult::Full) {
        tellFull();
        return;
    }
    listChanged();
}

void StatementList::DelStSbtnClick() {
    takeSelection(); // the statement after the deleted ones becomes the current one
    showCopyFailures(kv::DeleteStatements(ctx_.doc, rowSelection()));
    // Runs whatever DeleteStatements returned; its vector only feeds the messages.
    listChanged();
}

void StatementList::ListView1KeyDown(int key, bool ctrl) {
    // The keys stand for the popup's commands, and are held with them.
    if (ctrl && key == 67 && Popup1_Copy->isEnabled())
        Popup1_CopyClick();
    else if (ctrl && key == 86 && Popup1_Paste_Insert->isEnabled())
        Popup1_Paste_InsertClick();
    // Delete is tested on its own, not as an else branch, and follows the Delete action's enabled
    // state, as Copy and Paste follow theirs.
    if (key == 46 && Popup1_Delete->isEnabled())
        DelStSbtnClick();
}
