#pragma once
// Texts the programs show beyond the numbered texts of their language files: port and file errors, status
// lines, questions and refusals. Each has a key in the "TEXT" section of the program's language file, all
// beginning with "MSG_" so that no numbered key can meet one, and a built-in Korean text. %1, %2, ... stand
// for what the text names (a path, a number).
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

class IniFile;

enum class Msg {
    // Opening and losing the port
    PortNotChosen,
    PortMissing,
    PortNoPermission,
    PortBusy,
    PortOpenFailed,
    PortLost,
    // Status-bar lines
    PortClosedInDownload,
    ControllerBusy,
    ListHeldInDownload,
    // Why a file was not read
    FileMissing,
    FileTooLarge,
    FileNotText,
    FileNoReadPermission,
    FileReadFailed,
    FileNotRegular,
    FileEmpty,
    TooManyStatements,
    HeaderEndsEarly,
    StatementsEndEarly,
    CountsOutOfRange,
    // Why a file was not written
    IniKeptUnread,
    IniWouldGrow,
    FileLocked,
    WriteNoPermission,
    WriteReadOnlyDisk,
    WriteDiskFull,
    WriteNoFolder,
    WriteFailed,
    // File dialogs
    OpenTitle,
    SaveTitle,
    // Velmora
    ReplaceFile,
    SaveChanges,
    ActionWriteFailed,
    ActionCharacter,
    ActionFull,
    NumberOutOfRange,
    ConditionNotShown,
    ExecutionNotShown,
    StatementKeptAsRead,
    // KVdesk (a download's hand-over: both)
    NoController,
    HandedOver,
    HandedOverJob,
    CodeOutOfRange,
    UnknownPlatform,
    IdTaken,
    IdNoAnswer,
    NoIdChosen,
    FileNameNotCp949,
    FolderNameNotCp949,
    ZeroCharacter,
    ZeroNotAByteId,
    ZeroNotAByteKey,
    ZeroNoLink,
    Count
};

// The text in code page 949: the language file's where the program read one that has the key, else built in.
const std::string &MsgText(Msg m);
// The same with %1, %2, ... replaced by args (code page 949) in one pass: what an argument holds stays as it
// is.
std::string MsgText(Msg m, std::initializer_list<std::string_view> args);
// For widgets.
QString MsgQ(Msg m, const QStringList &args = {});

// Set by each program's language step: the built-in texts, or the language file's ("TEXT" section, code page
// 949 as read; a key the file lacks keeps its built-in text).
void UseBuiltInMsgTexts();
void ReadMsgTexts(const IniFile &ini);

} // namespace kv
