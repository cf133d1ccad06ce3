/*
 * Holds the program's added user messages: a table pairs each Msg with its language-file key and a
 * built-in UTF-8 text, checked at compile time to follow the order of Msg. The built-in texts are
 * converted to code page 949 once and copied into a shared current set. ReadMsgTexts can overwrite
 * that set from a language file, and UseBuiltInMsgTexts restores it. MsgText and MsgQ look a
 * message up by its Msg value and fill %1 to %9 with arguments, and SystemCauseText turns an errno
 * value into one of these messages.
 */
#include "core/addedtexts.h"

#include "core/codepage.h"
#include "core/inifile.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace kv {

namespace {

// One row of Table: which Msg it serves, the key looked up in a language file, and the text used
// when that key is absent.
struct AddedText {
    Msg id;
    const char *key;     // in the language file's "TEXT" section
    const char *builtIn; // UTF-8
};

// The number of messages, taken from the enum's closing Count entry; each Msg value is an index
// into Table and into the text arrays.
constexpr size_t Count = static_cast<size_t>(Msg::Count);

// Row i must belong to the Msg whose value is i, because lookups index by that value; inOrder and
// the static_assert below refuse any other order or a missing row.
constexpr AddedText Table[] = {
    {Msg::PortNotChosen, "MSG_PORT_NOT_CHOSEN",
     "포트가 선택되지 않았습니다. ttyUSB0 같은 포트 이름을 입력하거나 목록에서 고르세요."},
    {Msg::PortMissing, "MSG_PORT_MISSING",
     "%1 포트가 없습니다. 케이블이나 USB 어댑터가 꽂혀 있는지 확인한 다음 포트를 다시 선택하세요."},
    {Msg::PortNoPermission, "MSG_PORT_NO_PERMISSION",
     "%1 포트를 열 권한이 없습니다. 사용자를 dialout 그룹에 추가한 다음(sudo usermod -aG dialout $USER) "
     "로그아웃했다가 다시 로그인하세요."},
    {Msg::PortBusy, "MSG_PORT_BUSY",
     "%1 포트를 다른 프로그램이 사용하고 있습니다. 그 프로그램이나 연결을 닫은 다음 다시 시도하세요."},
    {Msg::PortNotSerial, "MSG_PORT_NOT_SERIAL",
     "%1은(는) 직렬 포트가 아닙니다. 목록에서 포트를 고르거나 ttyUSB0 같은 포트 이름을 입력하세요."},
    {Msg::PortOpenFailed, "MSG_PORT_OPEN_FAILED", "%1 포트를 열 수 없습니다. (%2)"},
    {Msg::PortLost, "MSG_PORT_LOST",
     "%1 포트의 장치와 연결이 끊어졌습니다. 케이블이나 USB 어댑터, 컨트롤러의 전원을 확인한 다음 포트를 "
     "다시 여세요."},
    {Msg::PortClosedInDownload, "MSG_PORT_CLOSED_IN_DOWNLOAD", "포트가 닫혀 다운로드를 마치지 못했습니다."},
    {Msg::ControllerBusy, "MSG_CONTROLLER_BUSY",
     "컨트롤러가 아직 앞의 요청에 응답하는 중입니다. 다시 시도하세요."},
    {Msg::ListHeldInDownload, "MSG_LIST_HELD_IN_DOWNLOAD", "다운로드 중에는 목록을 바꿀 수 없습니다."},
    {Msg::FileMissing, "MSG_FILE_MISSING", "파일이 없습니다."},
    {Msg::FileTooLarge, "MSG_FILE_TOO_LARGE", "16 MiB보다 큰 파일입니다."},
    {Msg::FileNotText, "MSG_FILE_NOT_TEXT", "텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)"},
    {Msg::FileNoReadPermission, "MSG_FILE_NO_READ_PERMISSION", "파일을 읽을 권한이 없습니다."},
    {Msg::FileReadFailed, "MSG_FILE_READ_FAILED", "파일을 읽을 수 없습니다. (%1)"},
    {Msg::FileNotRegular, "MSG_FILE_NOT_REGULAR", "일반 파일이 아닙니다."},
    {Msg::FileEmpty, "MSG_FILE_EMPTY", "빈 파일입니다."},
    {Msg::TooManyStatements, "MSG_TOO_MANY_STATEMENTS",
     "문이 너무 많습니다. 액션 하나에는 문을 %1개까지 넣을 수 있습니다."},
    {Msg::HeaderEndsEarly, "MSG_HEADER_ENDS_EARLY", "손상된 파일입니다. 헤더가 중간에 끝납니다."},
    {Msg::StatementsEndEarly, "MSG_STATEMENTS_END_EARLY",
     "손상된 파일입니다. 헤더에는 문이 %1개라고 되어 있지만 파일은 %2개 뒤에서 끝납니다."},
    {Msg::CountsOutOfRange, "MSG_COUNTS_OUT_OF_RANGE", "모듈 수나 씬 수가 읽을 수 있는 범위를 벗어납니다."},
    // Settings and zero-point files alike; the key is the one language files already carry.
    {Msg::UnreadFileKept, "MSG_INI_KEPT_UNREAD", "%1 읽지 못한 파일이므로 그대로 둡니다."},
    {Msg::IniWouldGrow, "MSG_INI_WOULD_GROW", "저장하면 16 MiB보다 커지므로 쓰지 않았습니다."},
    {Msg::FileLocked, "MSG_FILE_LOCKED", "다른 프로그램이 파일을 사용하고 있습니다."},
    {Msg::WriteNoPermission, "MSG_WRITE_NO_PERMISSION", "파일을 쓸 권한이 없습니다."},
    {Msg::WriteReadOnlyDisk, "MSG_WRITE_READ_ONLY_DISK", "읽기 전용 디스크입니다."},
    {Msg::WriteDiskFull, "MSG_WRITE_DISK_FULL", "디스크 공간이 부족합니다."},
    {Msg::WriteNoFolder, "MSG_WRITE_NO_FOLDER", "폴더가 없습니다."},
    {Msg::WriteFailed, "MSG_WRITE_FAILED", "파일을 쓸 수 없습니다. (%1)"},
    {Msg::CauseFolder, "MSG_CAUSE_FOLDER", "폴더입니다."},
    {Msg::CauseNoPermission, "MSG_CAUSE_NO_PERMISSION", "권한이 없습니다."},
    {Msg::CauseIoError, "MSG_CAUSE_IO_ERROR", "입출력 오류가 났습니다."},
    {Msg::CauseNoDevice, "MSG_CAUSE_NO_DEVICE", "장치가 없습니다."},
    {Msg::NotANumber, "MSG_NOT_A_NUMBER", "\"%1\"은(는) 올바른 정수가 아닙니다."},
    {Msg::NumberEmpty, "MSG_NUMBER_EMPTY", "정수가 있어야 할 곳이 비어 있습니다."},
    {Msg::OpenTitle, "MSG_OPEN_TITLE", "열기"},
    {Msg::SaveTitle, "MSG_SAVE_TITLE", "다른 이름으로 저장"},
    {Msg::ReplaceFile, "MSG_REPLACE_FILE", "%1 파일이 이미 있습니다.\n바꾸시겠습니까?"},
    {Msg::SaveChanges, "MSG_SAVE_CHANGES", "변경된 내용을 저장하시겠습니까?"},
    {Msg::ActionWriteFailed, "MSG_ACTION_WRITE_FAILED", "액션 파일 %1을(를) 저장하지 못했습니다.\n%2"},
    {Msg::ActionCharacter, "MSG_ACTION_CHARACTER", "액션 파일에 저장할 수 없는 문자입니다."},
    {Msg::ActionFull, "MSG_ACTION_FULL", "액션 하나에는 문을 %1개까지만 넣을 수 있습니다."},
    {Msg::NumberOutOfRange, "MSG_NUMBER_OUT_OF_RANGE",
     "%1은(는) 범위를 벗어난 수입니다. %2부터 %3까지의 수를 입력하세요."},
    {Msg::ConditionNotShown, "MSG_CONDITION_NOT_SHOWN",
     "인덱스 %1 문의 조건 종류(%2)는 이 편집기에 없는 종류라서 보여 줄 수 없습니다."},
    {Msg::ExecutionNotShown, "MSG_EXECUTION_NOT_SHOWN",
     "인덱스 %1 문의 실행 종류(%2)는 이 편집기에 없는 종류라서 보여 줄 수 없습니다."},
    {Msg::StatementKeptAsRead, "MSG_STATEMENT_KEPT_AS_READ",
     "이 문은 수정할 수 없으며, 저장하거나 다운로드하면 읽은 그대로 쓰입니다."},
    {Msg::NoController, "MSG_NO_CONTROLLER", "%1 포트에서 응답하는 컨트롤러가 없습니다."},
    {Msg::HandedOver, "MSG_HANDED_OVER",
     "다른 프로그램에 포트를 넘겨주었습니다. 다운로드를 마치지 못했습니다."},
    {Msg::HandedOverJob, "MSG_HANDED_OVER_JOB",
     "다른 프로그램에 포트를 넘겨주었습니다. 하던 작업을 마치지 못했습니다."},
    {Msg::CodeOutOfRange, "MSG_CODE_OUT_OF_RANGE", "보낼 코드는 0부터 255까지의 숫자여야 합니다: %1"},
    {Msg::UnknownPlatform, "MSG_UNKNOWN_PLATFORM", "알 수 없는 플랫폼 (%1)"},
    {Msg::IdTaken, "MSG_ID_TAKEN",
     "ID %1에 이미 응답하는 vSM(QRT)가 있습니다. 바꾸면 두 vSM(QRT)의 ID가 같아집니다.\n"
     "그래도 ID를 변경하시겠습니까?"},
    {Msg::IdNoAnswer, "MSG_ID_NO_ANSWER", "vSM(QRT)가 ID 변경에 응답하지 않았습니다"},
    {Msg::NoIdChosen, "MSG_NO_ID_CHOSEN", "검사할 ID를 하나 이상 선택하세요."},
    {Msg::FileNameNotCp949, "MSG_FILE_NAME_NOT_CP949", "코드 페이지 949로 쓸 수 없는 파일 이름입니다: %1"},
    {Msg::FolderNameNotCp949, "MSG_FOLDER_NAME_NOT_CP949",
     "코드 페이지 949로 쓸 수 없는 폴더 이름입니다: %1"},
    {Msg::ZeroCharacter, "MSG_ZERO_CHARACTER", "영점 파일에 저장할 수 없는 문자입니다."},
    {Msg::ZeroNotAByteId, "MSG_ZERO_NOT_A_BYTE_ID",
     "ID %1의 값 \"%2\"은(는) 0부터 255까지의 숫자가 아닙니다."},
    {Msg::ZeroNotAByteKey, "MSG_ZERO_NOT_A_BYTE_KEY",
     "%1 키의 값 \"%2\"은(는) 0부터 255까지의 숫자가 아닙니다."},
    {Msg::ZeroNoLink, "MSG_ZERO_NO_LINK", "영점 값([LINK])이 없는 파일입니다."},
};

// Compile-time check: one row per Msg, each at the index equal to its id.
constexpr bool inOrder() {
    if (std::size(Table) != Count)
        return false;
    for (size_t i = 0; i < Count; ++i)
        if (static_cast<size_t>(Table[i].id) != i)
            return false;
    return true;
}
static_assert(inOrder(), "one entry per Msg, in the order of Msg");

using Texts = std::array<std::string, Count>;

// Converted from UTF-8 to code page 949 once, on the first call, and kept for the life of the
// program.
const Texts &builtIn() {
    static const Texts t = [] {
        Texts b;
        for (size_t i = 0; i < Count; ++i)
            b[i] = cp949FromUtf8(Table[i].builtIn);
        return b;
    }();
    return t;
}

// The texts in use, shared by every lookup; they start as a copy of the built-in set and change
// only through UseBuiltInMsgTexts and ReadMsgTexts.
Texts &current() {
    static Texts t = builtIn();
    return t;
}

// Where text has %1 .. %9 at i for one of count arguments: its index, else -1.
int code(char c) {
    // Through unsigned char so that code page 949 bytes above 127 give 128..255 rather than
    // negative codes.
    return static_cast<unsigned char>(c);
}
int code(QChar c) {
    return c.unicode();
}

// Example: in "%2 x" with two arguments, i = 0 gives d = 1, the second argument; with one argument
// it gives -1 and "%2" stays as written. "%0" gives d = -1, and "%10" takes argument 0 and leaves
// the "0".
template <class Text> int argumentAt(const Text &text, size_t i, size_t count) {
    if (code(text[i]) != '%' || i + 1 >= size_t(text.size()))
        return -1;
    const int d = code(text[i + 1]) - '1';
    return d >= 0 && d < 9 && size_t(d) < count ? d : -1;
}

// text with %1, %2, ... replaced by args in one pass: what an argument holds stays as it is.
template <class Text, class Args> Text fill(const Text &text, const Args &args) {
    // Arguments go straight into out and text is never rescanned, so an argument that holds "%1"
    // is copied as it is and not replaced again.
    Text out;
    for (size_t i = 0; i < size_t(text.size()); ++i) {
        if (const int a = argumentAt(text, i, size_t(args.size())); a >= 0) {
            out += args.begin()[a];
            // Steps past the digit; the loop's own ++i then moves to the character after it.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// The reference points into the shared set, so a later ReadMsgTexts or UseBuiltInMsgTexts changes
// what it shows.
const std::string &MsgText(Msg m) {
    return current()[static_cast<size_t>(m)];
}

std::string MsgText(Msg m, std::initializer_list<std::string_view> args) {
    return fill(MsgText(m), args);
}

// The text is first converted from code page 949, so the QString arguments are inserted into the
// converted text and are not themselves converted.
QString MsgQ(Msg m, const QStringList &args) {
    return fill(fromCp949(MsgText(m)), args);
}

// Known causes map to the program's own messages, and ENOSPC and EDQUOT both give the disk-full
// text; any other value falls back to the C library's description.
std::string SystemCauseText(int error) {
    switch (error) {
    case EISDIR:
        return MsgText(Msg::CauseFolder);
    case EACCES:
    case EPERM:
        return MsgText(Msg::CauseNoPermission);
    case EIO:
        return MsgText(Msg::CauseIoError);
    case ENOSPC:
    case EDQUOT:
        return MsgText(Msg::WriteDiskFull);
    case EROFS:
        return MsgText(Msg::WriteReadOnlyDisk);
    case ENXIO:
    case ENODEV:
        return MsgText(Msg::CauseNoDevice);
    default:
        // strerror gives text in the local 8-bit encoding, converted here so that every message
        // comes back as code page 949 bytes.
        return cp949FromLocal8Bit(std::strerror(error));
    }
}

// An empty field gets its own message instead of a NotANumber message with nothing to quote.
std::string NotANumberText(std::string_view text) {
    return text.empty() ? MsgText(Msg::NumberEmpty) : MsgText(Msg::NotANumber, {text});
}

QString NotANumberQ(const QString &text) {
    return text.isEmpty() ? MsgQ(Msg::NumberEmpty) : MsgQ(Msg::NotANumber, {text});
}

// Drops any texts read from a language file and goes back to the built-in set.
void UseBuiltInMsgTexts() {
    current() = builtIn();
}

// Each key missing from the "TEXT" section falls back to its built-in text, not to the text in
// use, so reading a second file never keeps texts from a first one.
void ReadMsgTexts(const IniFile &ini) {
    Texts &t = current();
    for (size_t i = 0; i < Count; ++i)
        t[i] = ini.readString("TEXT", Table[i].key, builtIn()[i]);
}

} // namespace kv
