/*
 * Converts paths between the dialogs' QString form and the document's file-system bytes,
 * identifies a file by its device and inode as stat reports them, and decides whether a file may
 * be written over. MayReplace calls FileAt so that the document's own file, compared by identity,
 * is replaced without a question. Both VmFileDialog methods store each non-empty choice in
 * FileName, so the next dialog starts from it.
 */
#include "documentfile.h"

#include "core/addedtexts.h"
#include "ui/dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

std::optional<FileId> FileAt(const std::string &path) {
    struct stat st {};
    // An empty path and a failed stat (nothing there, or a folder that cannot be searched) both
    // give nullopt.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

QString ForceKvaExtension(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // With no '/', slash is -1, so any dot after the first character counts: "a.txt" becomes
    // "a.kva", while "/d/.cfg" (dot 3, slash 2) becomes "/d/.cfg.kva".
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that opens the name (a hidden file) or lies in the folder part is no extension.
    if (dot > slash + 1)
        return path.left(dot) + QStringLiteral(".kva");
    return path + QStringLiteral(".kva");
}

void SplitDocumentPath(const QString &path, std::string &fileName, std::string &filePath) {
    const QByteArray bytes = QFile::encodeName(path);
    // With no '/', slash is -1, so filePath becomes empty and fileName takes the whole path.
    const qsizetype slash = bytes.lastIndexOf('/');
    filePath = bytes.left(slash + 1).toStdString();
    fileName = bytes.mid(slash + 1).toStdString();
}

QString PathText(const std::string &bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

bool MayReplace(kv::Dialogs &dialogs, const std::string &path, const QString &refusal,
                const std::optional<FileId> &own) {
    struct stat st {};
    // Nothing standing there means there is nothing to replace.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return true;
    if (!S_ISREG(st.st_mode)) {
        dialogs.showMessage(refusal);
        return false;
    }
    return FileAt(path) == own ||
           dialogs.ask(kv::MsgQ(kv::Msg::ReplaceFile, {PathText(path)}), false) == kv::Dialogs::Yes;
}

QString VmFileDialog::ExecuteOpen(kv::Dialogs &dialogs) {
    const QString chosen =
        dialogs.openFile(FileName.isEmpty() ? QString() : QFileInfo(FileName).path(), Filter);
    if (!chosen.isEmpty())
        FileName = chosen;
    return chosen;
}

QString VmFileDialog::ExecuteSave(kv::Dialogs &dialogs) {
    const QFileInfo last(FileName);
    // A bare name such as "noname.kva" gives an empty folder instead of the "." that QFileInfo
    // would report.
    const QString folder = FileName.contains(QLatin1Char('/')) ? last.path() : QString();
    const QString chosen = dialogs.saveFile(folder, last.fileName(), Filter);
    if (!chosen.isEmpty())
        FileName = chosen;
    return chosen;
}
