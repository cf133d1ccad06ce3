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
    PortNotSerial,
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
    UnreadFileKept,
    IniWouldGrow,
    FileLocked,
    WriteNoPermission,
    WriteReadOnlyDisk,
    WriteDiskFull,
    WriteNoFolder,
    WriteFailed,
    // A system's cause for a failure, in the messages above that would give the system's own words
    CauseFolder,
    CauseNoPermission,
    CauseIoError,
    CauseNoDevice,
    // A number that does not convert
    NotANumber,
    NumberEmpty,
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

// Why a call of the system failed with error (an errno value), for a message (code page 949): the causes
// users meet (a folder, no permission, an input/output error, a full or read-only disk, a missing device)
// in the program's language, the system's own words for any other.
std::string SystemCauseText(int error);

// A text that should hold an integer and does not, named as it is; an empty one has nothing to name (code
// page 949, and for widgets).
std::string NotANumberText(std::string_view text);
QString NotANumberQ(const QString &text);

// Set by each program's language step: the built-in texts, or the language file's ("TEXT" section, code page
// 949 as read; a key the file lacks keeps its built-in text).
void UseBuiltInMsgTexts();
void ReadMsgTexts(const IniFile &ini);

} // namespace kv
