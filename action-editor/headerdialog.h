#pragma once
// The header dialog (action name, file name, platform, feature boxes, author, contact, description)
// and the file commands New, Open, Save, Save as and Config.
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
class QToolButton;
class StatementEditor;
struct VelmoraTexts;

namespace kv {
class Dialogs;
struct sActionInfo;
} // namespace kv

// A file dialog of the main window: its filter and the name last chosen in it.
struct VmFileDialog {
    QString Filter;
    QString FileName; // as last chosen (or the stored default)
    // The chosen path, empty when cancelled; remembers it for the next use.
    QString ExecuteOpen(kv::Dialogs &dialogs);
    QString ExecuteSave(kv::Dialogs &dialogs);
};

// The file a path names now (links followed), told apart from any other by its device and inode, so
// that a file renamed away and another put in its place is not taken for it.
struct FileId {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileId &) const = default;
};
// The file at path (file-system bytes); none when nothing stands there.
std::optional<FileId> FileAt(const std::string &path);

// The chosen path with its extension replaced by ".kva" (added when the name has none).
QString ForceKvaExtension(const QString &path);
// A path split into the document's FileName and FilePath (the folder part keeps its closing "/";
// empty when there is none), as file-system bytes.
void SplitDocumentPath(const QString &path, std::string &fileName, std::string &filePath);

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

// What the file commands work with, all owned by the window: they touch the toolbar, the document,
// the statement editor and the header dialog.
struct FileContext {
    kv::sActionInfo &doc;
    const VelmoraTexts &texts;
    kv::Dialogs &dialogs;
    StatementEditor &editor;
    TForm2 &Form2;
    QToolButton *NewSbtn, *OpenSbtn, *SaveSbtn, *SaveasSbtn, *ConfigSbtn;
};

class FileCommands : public QObject {
    Q_OBJECT
  public:
    // Hooks the toolbar's file buttons and lends SaveDialog1 to the header dialog's Browse.
    FileCommands(const FileContext &ctx, QObject *parent);

    void NewSbtnClick();
    void OpenSbtnClick();
    void SaveSbtnClick();
    void SaveasSbtnClick();
    void ConfigSbtnClick();

    // Before a modified document is closed or replaced: asks whether to save it. True when the caller
    // may go on (saved, or the user chose to drop it); false when cancelled or the save failed.
    bool mayDropDocument();

    // The main window's file dialogs; SaveDialog1 serves Save as and the header dialog's Browse.
    VmFileDialog OpenDialog1;
    VmFileDialog SaveDialog1;

  private:
    void storeHeader();
    void enableStatementButtons(bool update);
    // Writes the document to the file filePath + fileName, which then becomes its file under that name;
    // false (with a message, and nothing changed) when that failed.
    bool writeDocument(const std::string &fileName, const std::string &filePath);
    // The file the user agreed in Browse to replace, while FnameEdit names it and it still stands there.
    std::optional<FileId> agreedFile() const;
    void forgetAgreedFile();

    FileContext ctx_;
    // The file this document was last read from or written to: Save replaces it without a question.
    std::optional<FileId> ownFile_;
};
