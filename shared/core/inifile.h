#pragma once
// INI file with the semantics stored settings rely on: case-insensitive sections and keys, trimmed
// values, one pair of quotes around a value dropped, updates in place that keep every other line, bytes not
// re-encoded, no escaping. A line ends at CR LF, LF or CR alone, as editors on any system write them.
#include "core/regularfile.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class IniFile {
  public:
    static constexpr size_t MaxValueBytes = 2047;

    // Reads the file now if it is a regular one. A missing file, or anything else of that name, is an empty
    // one. A file that stands there but cannot be read as text is not read (see readError); its sections
    // read as absent. UTF-8 byte-order marks at its start are skipped, and kept on writing.
    explicit IniFile(std::string path);

    const std::string &path() const { return path_; }
    // 0 when the file was read, else why not: ENOENT when there is no regular file, EFBIG when it is far too
    // large for an INI file, EILSEQ when it is not text that can be read as code page bytes (it holds NUL
    // bytes or starts with a UTF-16 byte-order mark), or the errno value of the failed open or read.
    int readError() const { return readError_; }
    // The file was read.
    bool wasRead() const { return readError_ == 0; }
    // No file is there: it reads as empty, and a write makes it.
    bool missing() const { return readError_ == ENOENT; }
    bool sectionExists(const std::string &section) const;
    bool valueExists(const std::string &section, const std::string &key) const;
    // The value, trimmed, without one pair of quotes (double or single) that encloses it, and cut to
    // MaxValueBytes; def when the key is absent.
    std::string readString(const std::string &section, const std::string &key, const std::string &def) const;
    // The value converted strictly (decimal or hex prefixes); def when absent or not a number.
    int readInteger(const std::string &section, const std::string &key, int def) const;
    bool readBool(const std::string &section, const std::string &key, bool def) const;
    // Key names of a section, in file order.
    std::vector<std::string> readSection(const std::string &section) const;

    // Each write updates the file on disk at once; IniWriteError, saying why, when it cannot be written. A
    // file that stands there but was not read is never written: it would lose all it holds. Nor is a text
    // larger than a file that would be read (MaxFileBytes). A value that would not read back as itself
    // (blanks at its ends, or enclosed in quotes) is written in double quotes. The reading of the file and
    // the writes share one bounded wait for another program's lock (LockWait).
    void writeString(const std::string &section, const std::string &key, const std::string &value);
    void writeInteger(const std::string &section, const std::string &key, int value);
    void writeBool(const std::string &section, const std::string &key, bool value);
    void eraseSection(const std::string &section);

    // Writes made between these two reach the disk once, at endBatch (which may throw IniWriteError),
    // so that writing a whole configuration does not rewrite the file once per key.
    void beginBatch() { batch_ = true; }
    void endBatch();
    void deleteKey(const std::string &section, const std::string &key);

  private:
    // A line of the file, with what it means worked out once when it is read or written. A line as read is
    // a view into the file's bytes (held once, in file_), so that long lines are not copied.
    struct Line {
        enum Kind { Other, Section, Key };
        std::string_view read;
        std::string own; // the text of a line written here (read is then empty)
        // The line's end as the file has it ("\r\n", "\n", "\r"), empty for a last line without one.
        std::string_view end;
        Kind kind = Other;
        // The section's or key's name, and a key's value, both trimmed: offsets into text().
        size_t nameAt = 0, nameSize = 0;
        size_t valueAt = 0, valueSize = 0;
        std::string_view text() const { return own.empty() ? read : std::string_view(own); }
        std::string_view name() const { return text().substr(nameAt, nameSize); }
        std::string_view value() const { return text().substr(valueAt, valueSize); }
    };
    static Line readLine(std::string_view text, std::string_view end);
    static void parse(Line &l);
    // A line written here, put at index at: it ends as the line before it does, so that a file keeps its
    // kind of line end and no CR LF is made of a CR before it and an LF of its own.
    void insertLine(long at, std::string text);
    // The line at index at, written anew with its end as it was.
    void replaceLine(long at, std::string text);

    void save() const;
    // The path as a message shows it (code page 949).
    std::string shownPath() const;
    // Index of the "[section]" line, or -1.
    long findSection(std::string_view section) const;
    // Index of the key's line within the section starting at sec, or -1.
    long findKey(long sec, std::string_view key) const;
    // Index one past the last line of the section starting at sec.
    long sectionEnd(long sec) const;

    std::string path_;
    int readError_ = 0;
    bool batch_ = false;
    std::string byteOrderMarks_; // as the file starts, written back before its first line
    mutable LockWait lockWait_;
    // Shared by copies, which keep their views into it; never changed once read.
    std::shared_ptr<const std::string> file_;
    std::vector<Line> lines_;
};

} // namespace kv
