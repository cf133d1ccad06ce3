#pragma once
// The statement list: its rows, the highlight and what follows it, the popup menu and keys, and the list
// commands (Insert, Copy, Paste, Delete). The statement editor builds on it.
#include <QObject>
#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct VelmoraTexts;

namespace kv {
class Dialogs;
struct sActionInfo;
} // namespace kv

// What the statement list works with, all owned by the window.
struct ListContext {
    kv::sActionInfo &doc;
    uint32_t &CurSt; // the current statement, which the window resets too
    const VelmoraTexts &texts;
    kv::Dialogs &dialogs;
    QTreeWidget *ListView1;
};

class StatementList : public QObject {
    Q_OBJECT
  public:
    // Sets up the columns, keys and popup menu of the window's ListView1.
    StatementList(const ListContext &ctx, QObject *parent);

    // The view refresh after every change of the document or of the current statement.
    virtual void RefreshActionView() = 0;

    // Handlers.
    void DelStSbtnClick();
    void ListView1Click();
    void ListView1SelectItem() {}
    void Popup1_InsertClick();
    void Popup1_CopyClick();
    void Popup1_Paste_InsertClick();
    void Popup1_Paste_OverwriteClick();
    void Popup1_DeleteClick() { DelStSbtnClick(); }
    // Key codes as the list reports them: 67 C, 86 V, 46 Delete.
    void ListView1KeyDown(int key, bool ctrl);

    // Rebuilds every row; the current statement stays current, its row highlighted.
    void RebuildStatementList();

    // The statement list's popup menu.
    QMenu *PopupMenu1 = nullptr, *Popup1_Paste = nullptr;
    QAction *Popup1_Insert = nullptr, *Popup1_Copy = nullptr, *Popup1_Paste_Insert = nullptr,
            *Popup1_Paste_Overwrite = nullptr, *Popup1_Delete = nullptr;

    // The current statement's row, and the flag that makes the next refresh rebuild the list (New
    // and Open set it).
    QTreeWidgetItem *CurItem = nullptr;
    bool ListDirty = false;

    bool eventFilter(QObject *watched, QEvent *event) override;

  protected:
    // The statements changed under the current index: the list is rebuilt and the view refreshed.
    virtual void listChanged() = 0;
    // Every row taken away, none current.
    void clearRows();
    void tellFull();

  private:
    void setUpList();
    // Selection: the first selected row (nullptr without one) and every row's state.
    QTreeWidgetItem *selectedRow() const;
    std::vector<bool> rowSelection() const;
    // Loads a row the highlight moved to, as a click does.
    void followHighlight();
    // Takes the selection as CurItem/CurSt, loading its row; false when no row is selected.
    bool takeSelection();
    // Highlights the current statement's row alone and makes it CurItem.
    void showCurrentRow();
    void showCopyFailures(const std::vector<uint32_t> &rows);

    ListContext ctx_;
    QWidget *listViewport_ = nullptr;
    bool highlighting_ = false; // the program moves the highlight
};
