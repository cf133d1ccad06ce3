#pragma once
// Field splitting and loading shared by the action and motion file readers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Takes the next field off rest: the text before the first ":", rest becoming the text after it.
// Without a ":" the field is "-1" and rest stays as it was.
std::string SplitToken(std::string &rest);
// The same on a view, so readers of long lines do not copy the rest for every field.
std::string_view SplitToken(std::string_view &rest);

// Reads the fields of one line by kind. integer()/byte() throw ConversionError.
class FieldReader {
  public:
    explicit FieldReader(std::string_view line) : rest_(line) {}
    // Strict conversion (leading blanks, sign, "$"/"x"/"X"/"0x"/"0X" hex, must fit 32 bits).
    int32_t integer();
    // An integer whose destination keeps the low 8 bits (300 gives 44, -1 gives 255).
    uint8_t byte() { return static_cast<uint8_t>(integer()); }
    // strtol base 10: never fails.
    int32_t number();
    std::string text() { return std::string(SplitToken(rest_)); }
    void skip() { SplitToken(rest_); }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

// The first line of a file's bytes (ends at CR, LF or CR LF), after any UTF-8 byte-order marks; nullopt
// when there is no line at all.
std::optional<std::string_view> FirstLine(std::string_view content);

// Outcome of loading a file's first line from disk.
struct LoadedLine {
    bool loaded = false;  // the file could be opened and read
    bool hasLine = false; // false for an empty file
    int error = 0;        // why it was not loaded: as ReadRegularFile tells (ENOENT, EFBIG, ...)
    std::string line;     // after any UTF-8 byte-order marks
};
// Refuses a file larger than MaxFileBytes before reading it, as the readers of the other files do.
LoadedLine LoadFirstLine(const std::string &path);

enum class ReadStatus {
    Ok,
    NoPath,     // the motion reader was given an empty path: nothing done, nothing shown
    LoadFailed, // the file could not be opened or read (ReadResult::error says why); the record is untouched
    Refused,    // empty, or its counts do not fit the record; the record is untouched
};

// The controller tool's read-failure message: language texts T23, T25, T26 joined by blanks.
inline constexpr std::array<int, 3> ReadFailureTextKeys{23, 25, 26};

// Why a reader refused a file.
enum class Refusal {
    None,
    EmptyFile,          // the file holds no line at all
    TooManyStatements,  // StatementCount above the record's capacity
    HeaderEndsEarly,    // the line ends before the header's last field
    StatementsEndEarly, // the line ends before the last field of the last statement
    CountsExceed,       // a motion's ServoCount or SceneCount does not fit the record
    UnknownCondition,   // a statement's CondKind has no page in the editor (CheckStatementKinds)
    UnknownExecution,   // a statement's ExecKind has none
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    // Set when Refused.
    Refusal refusal = Refusal::None;
    // StatementsEndEarly: the statements the header counts, and how many the line holds whole.
    // UnknownCondition, UnknownExecution: the statement's index, and its kind.
    uint32_t counted = 0, whole = 0;
    // LoadFailed: why, as ReadRegularFile tells (ENOENT for no regular file, EFBIG for one far too large).
    int error = 0;
    bool ok() const { return status == ReadStatus::Ok; }
    // Whether the controller tool shows its read-failure message for this outcome.
    bool readFailure() const { return status == ReadStatus::LoadFailed || status == ReadStatus::Refused; }
};

} // namespace kv
