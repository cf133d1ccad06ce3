#pragma once
// The action document and the action file (".kva"): one line of ":"-closed fields.
#include "core/token.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr size_t VelmoraStatementCapacity = 1000;
inline constexpr size_t ToolStatementCapacity = 2000;

struct sStatement {
    uint32_t Number = 0; // as the file holds it; the download image carries its low byte
    std::string Name;
    std::string Description;
    uint8_t CondKind = 0;
    std::array<uint8_t, 4> CondParam{};
    uint8_t ExecKind = 0;
    std::array<uint8_t, 2> ExecParam{};
    std::array<uint8_t, 2> Spare{};
    uint8_t ListMark = 0; // view bookkeeping only: never written, read or sent

    // CondKind, CondParam, ExecKind, ExecParam, Spare: the order of the file and of the image.
    std::array<uint8_t, 10> ParamBlock() const;
    void SetParamBlock(const std::array<uint8_t, 10> &block);

    bool operator==(const sStatement &) const = default;
};

// Texts are code page 949 bytes. FileName and FilePath are file-system names (FilePath ends in "/"
// or is empty); only Velmora uses them and Modified.
struct sActionInfo {
    // The statement array has a fixed size: 1000 in Velmora's document, 2000 in the tool's records.
    explicit sActionInfo(size_t capacity = VelmoraStatementCapacity) : Statements(capacity) {}

    uint8_t LeadCode = 0;
    std::string CodeText;
    std::string Author;
    std::string Email;
    std::string ActionName;
    std::string Description;
    int32_t LeadNumber = 0;
    uint8_t Platform = 0;
    uint32_t StatementCount = 0;
    std::vector<sStatement> Statements;
    std::string FileName;
    std::string FilePath;
    bool Modified = false;

    size_t Capacity() const { return Statements.size(); }

    bool operator==(const sActionInfo &) const = default;
};

// The file's only line, exactly as Save writes it (no line end); a text field ends before its first
// CR or LF. Throws std::out_of_range when StatementCount exceeds the record.
std::string ActionFileText(const sActionInfo &info);

// Writes the action file at path, replacing it through a temporary file beside it. False when it
// cannot be created or fully written; error then gets the reason (WriteErrorText) and an existing file at
// path is left whole. The document is not changed.
bool WriteActionFile(const std::string &path, const sActionInfo &info, std::string *error = nullptr);
// Save: writes to FilePath + FileName and clears Modified only when that succeeded.
bool SaveActionFile(sActionInfo &info, std::string *error = nullptr);

// What Velmora's window does while a file is read; the tool passes none.
class ActionReadObserver {
  public:
    virtual ~ActionReadObserver() = default;
    // Right after header field 11: set the feature tabs from the platform.
    virtual void PlatformRead(uint8_t /*platform*/) {}
    // Right after statement field 7 / 12: make the tab of that kind visible.
    virtual void CondKindRead(uint8_t /*kind*/) {}
    virtual void ExecKindRead(uint8_t /*kind*/) {}
};

// Reads the action file at path into info (both programs; the capacity is info's). A UTF-8 byte-order
// mark before the line is read past.
// LoadFailed: cannot be opened or read (an empty path included), larger than MaxFileBytes, or no text (see
// FirstLine); info untouched, and error says why.
// Refused, info untouched, with the reason in refusal: an empty file or first line, StatementCount above
// info's capacity, or a line that ends before the last field of its last statement (a field lacking its
// closing ":" counts as missing), the header included.
// Throws ConversionError for a field that must be an integer and is not (info keeps what was written
// before it).
// A text with a length field that reads "(null)" with the length 0 is the empty text Save wrote; any other
// text is taken as it stands.
// Sets neither FileName, FilePath, Modified nor ListMark; statements past the count keep their values.
ReadResult ReadActionFile(const std::string &path, sActionInfo &info, ActionReadObserver *observer = nullptr);
// The same on a file's bytes already in memory.
ReadResult ReadActionData(std::string_view content, sActionInfo &info,
                          ActionReadObserver *observer = nullptr);

} // namespace kv
