#pragma once
// INI file with the semantics stored settings rely on: case-insensitive sections and keys, trimmed
// values, updates in place that keep every other line, bytes not re-encoded, no escaping.
#include <string>
#include <vector>

namespace kv {

class IniFile {
  public:
    static constexpr size_t MaxValueBytes = 2047;

    // Reads the file now if it exists; a missing file is an empty one.
    explicit IniFile(std::string path);

    const std::string &path() const { return path_; }
    bool sectionExists(const std::string &section) const;
    bool valueExists(const std::string &section, const std::string &key) const;
    // The value, trimmed and cut to MaxValueBytes; def when the key is absent.
    std::string readString(const std::string &section, const std::string &key, const std::string &def) const;
    // The value converted strictly (decimal or hex prefixes); def when absent or not a number.
    int readInteger(const std::string &section, const std::string &key, int def) const;
    bool readBool(const std::string &section, const std::string &key, bool def) const;
    // Key names of a section, in file order.
    std::vector<std::string> readSection(const std::string &section) const;

    // Each write updates the file on disk at once; IniWriteError when it cannot be written.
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
    void save() const;
    // Index of the "[section]" line, or -1.
    long findSection(const std::string &section) const;
    // Index of the key's line within the section starting at sec, or -1.
    long findKey(long sec, const std::string &key) const;
    // Index one past the last line of the section starting at sec.
    long sectionEnd(long sec) const;

    std::string path_;
    bool batch_ = false;
    std::vector<std::string> lines_;
};

} // namespace kv
