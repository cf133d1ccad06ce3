#pragma once
// Download page: folder tree and file list, the two download lists, memory estimate and chart, download.
#include "pagecontext.h"
#include "radiogroup.h"
#include "slotlists.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <string>

class QChartView;
class QFileSystemModel;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPieSeries;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTreeView;
class QWidget;

namespace kv {
class HoldControls;
} // namespace kv

// What the download page works with, all owned by the window.
struct DownloadContext : PageContext {
    QStatusBar *statusBar; // receives the five panels of an entry's details
    // What a running download holds off: the page's own controls, and the window's that it adds.
    kv::HoldControls &downloadHold;
};

class DownloadPage : public QObject {
    Q_OBJECT
  public:
    // Builds the page's controls inside DownloadTs and the five panels of the window's status bar.
    DownloadPage(const DownloadContext &ctx, QWidget *DownloadTs);

    using Kind = ListKind;
    using enum ListKind;

    // Rows, status bar details, memory estimate and chart; enables DownloadBt while the port is open.
    void RefreshDownloadList();
    void RadioGroup1Click();
    void DirTree1Click();
    void Button1Click();
    void Button2Click();
    void ListView1Click();
    void UpArrowBtClick();
    void DownArrowBtClick();
    void DeleteBtClick();
    void DelAllBtClick();
    void DownloadBtClick();
    // Key handlers of ListView1 (Delete on key down; keypad plus and minus, Up and Down on key up).
    void ListView1KeyDown(QKeyEvent *e);
    void ListView1KeyUp(QKeyEvent *e);
    // Background of a row, asked for each time the row is drawn.
    QColor ListView1CustomDrawItem(int row) const;
    // Writes the entry of CurrentListItem into the status bar panels.
    void ShowEntryDetails();
    // Adds the files of one drop (full paths, in drop order), then refreshes.
    void AddDroppedFiles(const QStringList &paths);

    // Called by the window after reading the lists from the INI (see SlotLists::compact).
    void CompactLists() { lists_.compact(); }

    // Kind of the list the page shows (item 1 of RadioGroup1 is the action list).
    Kind shownKind() const;

    // Folder shown by DirTree1 (empty when none); pointing the tree at a folder selects and shows it.
    QString dirTreeFolder() const { return treeFolder_; }
    void setDirTreeFolder(const QString &folder);
    // Folder and mask of FileListBox1; setting either re-reads the folder's files.
    QString fileListFolder() const { return listFolder_; }
    QString fileListMask() const { return listMask_; }
    void setFileListFolder(const QString &folder);
    void setFileListMask(const QString &mask);

    // Row marked as focused and drop target (drawn highlighted), -1 when none. A mark selects its row, and
    // a row the user selects takes its place.
    int dropTargetRow() const { return dropRow_; }
    QString statusPanelText(int panel) const;

    // The estimates of SlotLists, under the names the page has always offered.
    static uint32_t MemoryEstimate(uint32_t b) { return SlotLists::MemoryEstimate(b); }
    static uint32_t MotionBytes(int32_t scenes, int32_t servos) {
        return SlotLists::MotionBytes(scenes, servos);
    }
    static uint32_t ActionBytes(int32_t statements) { return SlotLists::ActionBytes(statements); }
    // Colour of a platform code for slices and rows; code 0 takes windowColour.
    static QColor PlatformColour(int32_t code, QColor windowColour);

    int CurrentListItem = -1;

    QFrame *Panel1 = nullptr;
    RadioGroup *RadioGroup1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
           *Label8 = nullptr;
    QTreeView *DirTree1 = nullptr;
    QFileSystemModel *DirModel = nullptr;
    QListWidget *FileListBox1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QTableWidget *ListView1 = nullptr;
    QChartView *Chart1 = nullptr;
    QPieSeries *Series1 = nullptr;
    QPushButton *UpArrowBt = nullptr, *DownArrowBt = nullptr, *DeleteBt = nullptr, *DelAllBt = nullptr,
                *DownloadBt = nullptr;
    QLabel *StatusPanels[5] = {};

    bool eventFilter(QObject *watched, QEvent *event) override;

  signals:
    // A download begins (true: the window adds what it holds off to the page's hold), or has ended,
    // however it ended (false: every held control is back).
    void downloadRunning(bool running);

  private:
    // The status bar during a download, a box otherwise: a box's own event loop would hold the transfer up.
    void tell(const QString &text);
    void addFiles(bool selectedOnly);
    // Adds one file at slot count; false when it was left out, with why (naming the file) added to refused.
    bool addFile(Kind kind, const QString &path, FileRecords &rec, QStringList &refused);
    // The read-failure message once, with a line for each file left out (empty lines are passed over).
    void showRefused(const QStringList &refused);
    void deleteEntry();
    void moveEntry(int step);
    void markRow(int row);
    void setStatusPanels(const QStringList &texts);
    void showText(const std::string &cp949);
    // The read-failure message for the file at path, and why.
    void showReadFailure(const kv::ReadResult &r, const QString &path);
    void readFileList();
    void ensureStatusPanels();
    // Scrolls DirTree1 down to its current folder, and across only as far as its name needs.
    void showTreeFolder();

    DownloadContext ctx_;
    SlotLists lists_;
    QString treeFolder_;
    QString listFolder_;
    QString listMask_ = QStringLiteral("*.kvm");
    int dropRow_ = -1;
    bool treeScrollPending_ = false; // keep the shown folder in view while the tree loads
};
