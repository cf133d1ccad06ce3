#pragma once
// The statement editor: statement box (name, description, Add, Delete, Update), the condition and
// execution pages with their bound rules, the parameter block and the view refresh, on the statement list.
#include "statementlist.h"

#include "core/actionfile.h"
#include "core/features.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class StmtTabButtons;

namespace kv {
class Dialogs;
class HoldControls;
class NumberBox;
struct SpinBounds;
} // namespace kv

// The edits whose texts go into the action file (statement name and description, the header dialog's
// texts): an edit by the user that brings in a character code page 949 cannot hold is refused whole,
// with one message, and the text before it comes back.
void GuardActionFileText(QLineEdit *edit, kv::Dialogs &dialogs);
// Shows a text of the action document in such an edit: one that reads "(null)" shows empty, as the list
// shows it, and its bytes stay as they were read while the user leaves the edit alone.
void ShowDocumentText(QLineEdit *edit, const std::string &text);

// What the statement editor works with, all owned by the window.
struct EditorContext : ListContext {
    QWidget *window; // its caption shows the document's path
    // The document's header and counts as the window shows them.
    QLineEdit *ActionNameEdit;
    QLabel *PFLabel, *TotalStLabel;
    QComboBox *gPfCb; // platform names by index
    // Enabled once the document is modified.
    QToolButton *SaveSbtn, *SaveasSbtn;
    // A download holds the file commands: they stay off until it ends.
    const kv::HoldControls &downloadHold;
};

class StatementEditor : public StatementList, public kv::ActionReadObserver {
    Q_OBJECT
  public:
    // Builds Panel2's contents and the page controls inside GroupBox1 and GroupBox2, on the window's
    // ListView1.
    StatementEditor(const EditorContext &ctx, QWidget *Panel2, QGroupBox *GroupBox1, QGroupBox *GroupBox2);

    // The view refresh after New, Open, Config and every statement change.
    void RefreshActionView() override;
    // A document replaced whole: its first statement becomes current, so nothing of the previous one
    // stays in the editor, and the refresh rebuilds the list.
    void ShowNewDocument();

    // Reading an action file shows the tabs of the platform and of the kinds in use.
    void PlatformRead(uint8_t platform) override;
    void CondKindRead(uint8_t kind) override;
    void ExecKindRead(uint8_t kind) override;

    // The seven feature tabs (distance, sound in, touch, remote, accel, motion, sound out), for the
    // header dialog's check boxes.
    void SetTabsFromPlatform(uint8_t code);
    void SetTabsFromFlags(const kv::FeatureFlags &flags);
    kv::FeatureFlags TabFlags() const;

    // Handlers.
    void AddStSbtnClick();
    void UpdateStSbtnClick();
    void PageControl1Change() {}
    void PageControl2Change() {}
    void StNameEditChange();
    void StDescEditChange();
    // A list's item chosen by the user: show and hide its bound edits; a pair to be tested between
    // both bounds is put in order.
    void C1P1_CbChange();
    void C2P1_CbChange();
    void C5P1_CbChange();
    void C5P4_CbChange();
    void C5P7_CbChange();
    // A bound changed (once typed, or set): keep the pair in order.
    void C1P2_EditChange();
    void C1P3_EditChange();
    void C2P2_EditChange();
    void C2P3_EditChange();
    void C5P2_EditChange();
    void C5P3_EditChange();
    void C5P5_EditChange();
    void C5P6_EditChange();
    void C5P8_EditChange();
    void C5P9_EditChange();

    // The ten parameter bytes of statement n from the active pages, and back.
    void EncodeStatementParams(uint32_t n);
    void LoadStatementParams(uint32_t n);

    // Statement box.
    QLabel *Label3 = nullptr, *Label5 = nullptr;
    QLineEdit *StNameEdit = nullptr, *StDescEdit = nullptr;
    QToolButton *AddStSbtn = nullptr, *DelStSbtn = nullptr, *UpdateStSbtn = nullptr;

    // Condition pages.
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    QWidget *NoConditionTs = nullptr, *DistanceTs = nullptr, *SoundInTs = nullptr, *TouchIrTs = nullptr,
            *RemoconTs = nullptr, *AccelTs = nullptr;
    QLabel *SText30 = nullptr, *SText32 = nullptr, *SText34 = nullptr, *SText36 = nullptr, *SText38 = nullptr,
           *SText40 = nullptr, *SText41 = nullptr, *SText42 = nullptr;
    QComboBox *C1P1_Cb = nullptr, *C2P1_Cb = nullptr, *C3P1_Cb = nullptr, *C3P2_Cb = nullptr,
              *C4P1_Cb = nullptr, *C4P2_Cb = nullptr, *C5P1_Cb = nullptr, *C5P4_Cb = nullptr,
              *C5P7_Cb = nullptr;
    QSpinBox *C1P2_Edit = nullptr, *C1P3_Edit = nullptr, *C2P2_Edit = nullptr, *C2P3_Edit = nullptr,
             *C5P2_Edit = nullptr, *C5P3_Edit = nullptr, *C5P5_Edit = nullptr, *C5P6_Edit = nullptr,
             *C5P8_Edit = nullptr, *C5P9_Edit = nullptr;

    // Execution pages.
    QWidget *NoExcutionTs = nullptr, *MotionPlayTs = nullptr, *SoundOutTs = nullptr, *DelayTimeTs = nullptr,
            *JumpIndexTs = nullptr;
    QLabel *SText44 = nullptr, *SText46 = nullptr, *SText48 = nullptr, *SText50 = nullptr, *SText52 = nullptr;
    QComboBox *E1P1_Cb = nullptr, *E2P1_Cb = nullptr;
    QSpinBox *E3P1_Edit = nullptr, *E4P1_Edit = nullptr;

    // In place of a half's pages while the current statement is of a kind the editor has no page for
    // (a file from another tool): which statement and kind cannot be shown.
    QLabel *CondNotShownLabel = nullptr, *ExecNotShownLabel = nullptr;

  protected:
    void listChanged() override;

  private:
    void buildStatementBox(QWidget *Panel2);
    void buildConditionPages(QGroupBox *GroupBox1);
    void buildExecutionPages(QGroupBox *GroupBox2);
    void connectHandlers();
    void setTabOrder();
    QSpinBox *spin(QWidget *parent, const char *name, kv::SpinBounds bounds, QRect geo);
    // Every number typed into the editor's spin edits counts now; false when one was refused.
    bool takeTypedNumbers();
    // Showing and hiding a pair of bound edits after a list's item was chosen.
    static void comparisonRule(int index, QSpinBox *lower, QSpinBox *upper);
    static void axisRule(int index, QSpinBox *lower, QSpinBox *upper);
    // Keeping a pair of bounds in order after one of them changed.
    static void lowerChanged(QComboBox *list, QSpinBox *lower, QSpinBox *upper);
    static void upperChanged(QComboBox *list, QSpinBox *lower, QSpinBox *upper);
    // Refuses ":" in edit, one message a change.
    void refuseColon(QLineEdit *edit);
    // Why the editor cannot show the condition and the execution of statement n: empty for a half of a
    // kind it has a page for.
    std::array<QString, 2> notShownHalves(uint32_t n) const;
    // The same as lines, none when it can show the statement whole.
    QStringList notShownLines(uint32_t n) const;
    // Says so, with what becomes of the statement.
    void tellNotShown(uint32_t n);
    // Shows each half's pages, or in their place why not (an empty reason shows the pages).
    void showHalves(const QString &condWhy, const QString &execWhy);
    QTabWidget *featureTabs(int feature, int *index) const;
    void setFeatureVisible(int feature, bool visible);

    EditorContext ctx_;
    std::vector<kv::NumberBox *> numberBoxes_; // every spin edit
    StmtTabButtons *tabs1_ = nullptr, *tabs2_ = nullptr;
    // Whether each half's pages are on screen: the current statement's kind has a page.
    bool condShown_ = true, execShown_ = true;
    // The current statement already told as not shown whole (it is told once while it stays current).
    std::optional<uint32_t> toldNotShown_;
    // After Add the boxes propose the next statement's name and description; which of them the user
    // has edited since.
    struct Proposal {
        bool shown = false;
        QString name, desc;
        bool nameEdited = false, descEdited = false;
    };
    Proposal proposal_;
};
