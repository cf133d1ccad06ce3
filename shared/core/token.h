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
    std::string_view field() { return SplitToken(rest_); }
    std::string text() { return std::string(field()); }
    void skip() { field(); }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

enum class ReadStatus {
    Ok,
    NoPath,     // the motion reader was given an empty path: nothing done, nothing shown
    LoadFailed, // the file could not be opened or read, or is no text (ReadResult::error says why); the
                // record is untouched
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
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    // Set when Refused.
    Refusal refusal = Refusal::None;
    // StatementsEndEarly: the statements the header counts, and how many of them the line holds whole.
    uint32_t countedStatements = 0, wholeStatements = 0;
    // LoadFailed: why, as ReadRegularFile tells (ENOENT for no regular file, EFBIG for one far too large), or
    // EILSEQ for no text.
    int error = 0;
    bool ok() const { return status == ReadStatus::Ok; }
    static ReadResult loadFailed(int why) {
        ReadResult r{ReadStatus::LoadFailed};
        r.error = why;
        return r;
    }
    // Whether the controller tool shows its read-failure message for this outcome.
    bool readFailure() const { return status == ReadStatus::LoadFailed || status == ReadStatus::Refused; }
};

// The line that a reader reads from a file's bytes: its first line (it ends at CR, LF or CR LF), after any
// UTF-8 byte-order marks. Ok with line set; Refused (EmptyFile) when that line is empty, the file's first
// line included; LoadFailed with EILSEQ when the bytes are no text (NotText: the line holds NUL bytes, or
// the file starts with a UTF-16 mark), which no field of it could be read from.
ReadResult FirstLine(std::string_view content, std::string_view &line);

// The file's bytes up to its first line end (all of them without one); 0, or why it could not be read, as
// ReadRegularFile tells (ENOENT, EFBIG, ...). Only the first line is read: the rest is never looked at.
int LoadFirstLine(const std::string &path, std::string &line);

} // namespace kv
