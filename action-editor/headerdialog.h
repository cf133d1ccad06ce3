#pragma once
// The header dialog (action name, file name, platform, feature boxes, author, contact, description).
#include "documentfile.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatementEditor;
struct VelmoraTexts;

namespace kv {
class Dialogs;
} // namespace kv

// What the header dialog works with, all owned by the window.
struct HeaderContext {
    const VelmoraTexts &texts;
    const bool &LangLoaded; // set by the window's language step
    kv::Dialogs &dialogs;
    QComboBox *gPfCb;        // the platform names the dialog offers
    StatementEditor *editor; // its tabs follow the feature boxes on OK
};

class TForm2 : public QDialog {
    Q_OBJECT
  public:
    TForm2(const HeaderContext &ctx, QWidget *parent);

    QLabel *Label67 = nullptr, *Label68 = nullptr, *Label69 = nullptr, *Label70 = nullptr, *Label71 = nullptr,
           *Label72 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QLineEdit *AnameEdit = nullptr, *FnameEdit = nullptr, *AuthorEdit = nullptr, *EmailEdit = nullptr,
              *DescEdit = nullptr;
    QPushButton *BrowseBtn = nullptr, *OK_Bbtn = nullptr, *Cancel_Bbtn = nullptr;
    QComboBox *PF_Cb = nullptr;
    QCheckBox *DistanceCb = nullptr, *SoundInCb = nullptr, *TouchIrCb = nullptr, *RemoconCb = nullptr,
              *AccelCb = nullptr, *MotionPlayCb = nullptr, *SoundOutCb = nullptr;
    // The seven feature boxes in flag order.
    std::array<QCheckBox *, 7> FeatureCbs() const;
    // The four edits whose texts are stored in code page 949: action name, author, contact, description.
    std::array<QLineEdit *, 4> TextEdits() const;

    void BrowseBtnClick();
    void PF_CbChange();
    void OK_BbtnClick();
    void Cancel_BbtnClick();

    // Texts and font of the language file (New: T53, Config: T55); nothing without one.
    void SetLangTexts(bool forConfig);
    // Room for the captions in the font in force: labels grow, what stands right of them shifts, and the
    // dialog widens as far as that needs.
    void fitTexts();
    // PF_Cb := the 51 names of the main window's gPfCb.
    void FillPlatforms();
    // Required fields: action name, file name and a platform other than "None".
    bool Accepted() const;

    // The file dialog Browse uses (the file commands' SaveDialog1); Browse does nothing without one.
    VmFileDialog *BrowseDialog = nullptr;
    // An existing file that the user agreed, in Browse, to have replaced: its path as FnameEdit got it
    // and the file that stood there. Cleared by New and Config before the dialog shows.
    QString ReplaceAgreedPath;
    std::optional<FileId> ReplaceAgreedFile;

  protected:
    // Shown centred on the screen, not over the main window.
    void showEvent(QShowEvent *event) override;

  private:
    // Installs the refusal of ":" on edit.
    void refuseColon(QLineEdit *edit);

    HeaderContext ctx_;
};
