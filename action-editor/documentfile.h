#pragma once
// The action document's file: its path as file-system bytes, the file a path names, the main window's
// file dialogs, and the question before a file is replaced.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace kv {
class Dialogs;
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
// A path of file-system bytes as the user reads it.
QString PathText(const std::string &bytes);

// The save dialog's overwrite prompt (our file dialog asks none), and Save's question before it writes
// over a file that is not the document's own. True when nothing stands at path (file-system bytes), it
// is own, or the user agrees to replace it. What stands there and is no regular file (a folder, FIFO or
// device) is no file to replace: it is refused at once with refusal, and nothing is asked.
bool MayReplace(kv::Dialogs &dialogs, const std::string &path, const QString &refusal,
                const std::optional<FileId> &own = std::nullopt);
