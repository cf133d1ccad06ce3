#pragma once
// The file commands New, Open, Save, Save as and Config.
#include "documentfile.h"

#include <QObject>
#include <optional>
#include <string>

class QToolButton;
class StatementEditor;
class TForm2;
struct VelmoraTexts;

namespace kv {
class Dialogs;
struct sActionInfo;
} // namespace kv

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
    // Shows the header dialog; true once the document took its fields. Cancel takes nothing, and OK with a
    // required field left empty shows the text refusedKey instead.
    bool takeHeader(const char *refusedKey);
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
