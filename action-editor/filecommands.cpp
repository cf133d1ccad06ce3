#include "filecommands.h"

#include "headerdialog.h"
#include "statementeditor.h"
#include "velmoratexts.h"

#include "core/actionfile.h"
#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/features.h"
#include "core/platform.h"
#include "ui/dialogs.h"
#include "ui/editbytes.h"
#include "ui/guard.h"
#include "ui/readrefusal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include <utility>
#include <vector>

namespace {

// What the reader tells the tabs, held back until the whole file was read.
class TabEvents : public kv::ActionReadObserver {
  public:
    void PlatformRead(uint8_t platform) override { events_.push_back({Platform, platform}); }
    void CondKindRead(uint8_t kind) override { events_.push_back({Cond, kind}); }
    void ExecKindRead(uint8_t kind) override { events_.push_back({Exec, kind}); }

    void replay(kv::ActionReadObserver &to) const {
        for (const auto &[what, value] : events_) {
            if (what == Platform)
                to.PlatformRead(value);
            else if (what == Cond)
                to.CondKindRead(value);
            else
                to.ExecKindRead(value);
        }
    }

  private:
    enum What { Platform, Cond, Exec };
    std::vector<std::pair<What, uint8_t>> events_;
};

void enable(QAbstractButton *b) {
    if (b)
        b->setEnabled(true);
}

// Why the document could not be written at path.
QString notWrittenText(const std::string &path, const QString &why) {
    return kv::MsgQ(kv::Msg::ActionWriteFailed, {PathText(path), why});
}

// Save's and Save As's refusal of what stands at path and is no file.
QString noFileToWrite(const std::string &path) {
    return notWrittenText(path, kv::MsgQ(kv::Msg::FileNotRegular));
}

} // namespace

FileCommands::FileCommands(const FileContext &ctx, QObject *parent) : QObject(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("FileCommands"));
    OpenDialog1.Filter = QStringLiteral("Velmora File (*.kva)");
    SaveDialog1.Filter = QStringLiteral("Velmora File (*.kva)");
    SaveDialog1.FileName = QStringLiteral("noname.kva");
    ctx_.Form2.BrowseDialog = &SaveDialog1;

    auto hook = [this](QToolButton *b, void (FileCommands::*h)()) {
        if (b)
            kv::connectGuarded(b, &QToolButton::clicked, this, ctx_.dialogs, h);
    };
    hook(ctx_.NewSbtn, &FileCommands::NewSbtnClick);
    hook(ctx_.OpenSbtn, &FileCommands::OpenSbtnClick);
    hook(ctx_.SaveSbtn, &FileCommands::SaveSbtnClick);
    hook(ctx_.SaveasSbtn, &FileCommands::SaveasSbtnClick);
    hook(ctx_.ConfigSbtn, &FileCommands::ConfigSbtnClick);
}

bool FileCommands::takeHeader(const char *refusedKey) {
    forgetAgreedFile();
    if (ctx_.Form2.exec() != QDialog::Accepted)
        return false;
    if (!ctx_.Form2.Accepted()) {
        ctx_.dialogs.showMessage(ctx_.texts.q(refusedKey));
        return false;
    }
    storeHeader();
    return true;
}

void FileCommands::storeHeader() {
    kv::sActionInfo &a = ctx_.doc;
    a.ActionName = kv::editBytes(ctx_.Form2.AnameEdit);
    SplitDocumentPath(ctx_.Form2.FnameEdit->text(), a.FileName, a.FilePath);
    a.Platform = kv::PlatformCodeAt(ctx_.Form2.PF_Cb->currentIndex());
    a.Author = kv::editBytes(ctx_.Form2.AuthorEdit);
    a.Email = kv::editBytes(ctx_.Form2.EmailEdit);
    a.Description = kv::editBytes(ctx_.Form2.DescEdit);
}

std::optional<FileId> FileCommands::agreedFile() const {
    const TForm2 &f = ctx_.Form2;
    if (!f.ReplaceAgreedFile || f.FnameEdit->text() != f.ReplaceAgreedPath)
        return std::nullopt;
    const std::optional<FileId> there = FileAt(QFile::encodeName(f.ReplaceAgreedPath).toStdString());
    return there == f.ReplaceAgreedFile ? there : std::nullopt;
}

void FileCommands::forgetAgreedFile() {
    ctx_.Form2.ReplaceAgreedPath.clear();
    ctx_.Form2.ReplaceAgreedFile.reset();
}

void FileCommands::enableStatementButtons(bool update) {
    enable(ctx_.editor.AddStSbtn);
    enable(ctx_.editor.DelStSbtn);
    if (update)
        enable(ctx_.editor.UpdateStSbtn);
}

bool FileCommands::mayDropDocument() {
    kv::sActionInfo &a = ctx_.doc;
    if (!a.Modified)
        return true;
    // Yes saves, No drops the changes, Cancel keeps them.
    switch (ctx_.dialogs.ask(kv::MsgQ(kv::Msg::SaveChanges), true)) {
    case kv::Dialogs::Yes:
        SaveSbtnClick();
        return !a.Modified; // a failed save has shown its message and keeps everything
    case kv::Dialogs::No:
        return true;
    default:
        return false;
    }
}

void FileCommands::NewSbtnClick() {
    if (!mayDropDocument())
        return;
    ctx_.Form2.SetLangTexts(false);
    ctx_.Form2.FillPlatforms();
    ctx_.Form2.PF_Cb->setCurrentIndex(0);
    // The fields keep their texts, but not the bytes a Config showed them from: those belong to the
    // other document, and no edit may bring them back into this one.
    for (QLineEdit *e : ctx_.Form2.TextEdits())
        kv::forgetEditBytes(e);
    if (!takeHeader("T54"))
        return;
    // The new document has no file of its own yet, unless the user agreed in Browse to replace the one
    // it names.
    ownFile_ = agreedFile();
    kv::sActionInfo &a = ctx_.doc;
    a.LeadCode = 1;
    a.CodeText = "0000000000000";
    a.LeadNumber = 0;
    a.StatementCount = 0;
    a.Modified = true;
    ctx_.editor.ListDirty = true;
    enable(ctx_.SaveSbtn);
    enable(ctx_.SaveasSbtn);
    enable(ctx_.ConfigSbtn);
    enableStatementButtons(false);
    ctx_.editor.RefreshActionView();
}

void FileCommands::OpenSbtnClick() {
    if (!mayDropDocument())
        return;
    kv::sActionInfo &a = ctx_.doc;
    const QString path = OpenDialog1.ExecuteOpen(ctx_.dialogs);
    if (path.isEmpty())
        return;
    // The file is read into a copy, which the document takes over only when the whole read succeeded:
    // a file that fails to open leaves the document, its name, its tabs and the view as they were. A
    // field that does not convert ends the command here with its message, naming the file.
    kv::sActionInfo read = a;
    TabEvents tabs;
    kv::ReadResult r;
    try {
        r = kv::ReadActionFile(QFile::encodeName(path).toStdString(), read, &tabs);
    } catch (const kv::KvError &e) {
        ctx_.dialogs.showMessage(kv::fieldErrorText(e, path));
        return;
    }
    if (!r.ok()) { // refused whole, or not read at all: nothing taken, and the user is told why
        ctx_.dialogs.showMessage(kv::actionRefusalText(r, path, a.Capacity()));
        return;
    }
    a = std::move(read);
    SplitDocumentPath(path, a.FileName, a.FilePath);
    ownFile_ = FileAt(a.FilePath + a.FileName);
    tabs.replay(ctx_.editor);
    enable(ctx_.ConfigSbtn);
    enableStatementButtons(true);
    // The refresh still sees the previous document's Modified.
    ctx_.editor.ShowNewDocument();
    a.Modified = false;
}

void FileCommands::SaveSbtnClick() {
    const kv::sActionInfo &a = ctx_.doc;
    // New and Config name a file without looking at it: one standing there that this document neither
    // read nor wrote is another lesson, asked about before it is replaced. No keeps it and the document
    // stays unsaved.
    const std::string path = a.FilePath + a.FileName;
    if (!MayReplace(ctx_.dialogs, path, noFileToWrite(path), ownFile_))
        return;
    writeDocument(a.FileName, a.FilePath);
}

bool FileCommands::writeDocument(const std::string &fileName, const std::string &filePath) {
    kv::sActionInfo &a = ctx_.doc;
    const std::string path = filePath + fileName;
    std::string error;
    if (!kv::WriteActionFile(path, a, &error)) {
        // The name, Modified and Save stay as they were, so the user can choose another name or try again.
        ctx_.dialogs.showMessage(notWrittenText(path, kv::fromCp949(error)));
        return false;
    }
    // A save puts a new file in place of the old one: this is the document's file now.
    a.FileName = fileName;
    a.FilePath = filePath;
    a.Modified = false;
    ownFile_ = FileAt(path);
    if (ctx_.SaveSbtn)
        ctx_.SaveSbtn->setEnabled(false);
    return true;
}

void FileCommands::SaveasSbtnClick() {
    const QString chosen = SaveDialog1.ExecuteSave(ctx_.dialogs);
    if (chosen.isEmpty())
        return;
    const QString path = ForceKvaExtension(chosen);
    const std::string bytes = QFile::encodeName(path).toStdString();
    if (!MayReplace(ctx_.dialogs, bytes, noFileToWrite(bytes)))
        return;
    std::string fileName, filePath;
    SplitDocumentPath(path, fileName, filePath);
    // The document takes the new name only once it is written there (the question was asked above).
    if (writeDocument(fileName, filePath))
        ctx_.editor.RefreshActionView();
}

void FileCommands::ConfigSbtnClick() {
    const kv::sActionInfo &a = ctx_.doc;
    kv::setEditBytes(ctx_.Form2.AnameEdit, a.ActionName);
    ctx_.Form2.FnameEdit->setText(PathText(a.FilePath + a.FileName));
    ctx_.Form2.FillPlatforms();
    const int index = kv::PlatformIndex(a.Platform);
    ctx_.Form2.PF_Cb->setCurrentIndex(index < ctx_.Form2.PF_Cb->count() ? index : -1);
    const kv::FeatureFlags tabs = ctx_.editor.TabFlags();
    const auto boxes = ctx_.Form2.FeatureCbs();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(tabs[i] != 0);
    ShowDocumentText(ctx_.Form2.AuthorEdit, a.Author);
    ShowDocumentText(ctx_.Form2.EmailEdit, a.Email);
    ShowDocumentText(ctx_.Form2.DescEdit, a.Description);

    ctx_.Form2.SetLangTexts(true);
    if (!takeHeader("T56"))
        return;
    // A new name is not this document's file unless the user agreed in Browse to replace it.
    if (const std::optional<FileId> agreed = agreedFile())
        ownFile_ = agreed;
    ctx_.doc.Modified = true;
    ctx_.editor.RefreshActionView();
}
