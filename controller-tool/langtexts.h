#pragma once
// The controller tool's language texts (keys "T1", "EC5S", ...), held as code page 949 bytes.
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class IniFile;
}

struct KvdeskTexts {
    bool LangLoaded = false;
    std::string LangFontName;
    uint8_t LangCharset = 0;
    int32_t LangFontSize = 0;
    std::map<std::string, std::string, std::less<>> text;

    // The text of a key as bytes (empty when unset).
    const std::string &get(std::string_view key) const;
    // The same as a QString for widgets.
    QString q(std::string_view key) const;
    // The message for a file that cannot be read: T23, T25 and T26 joined by blanks.
    std::string readFailure() const;

    // Every key, in the order the language file is read.
    static const std::vector<std::string> &keys();
    // The built-in Korean texts, those of the added messages too (core/addedtexts.h), and the default font;
    // LangLoaded false.
    void setBuiltIn();
    // Texts and font from a language file (code page 949), the added messages' too; keys it lacks take their
    // defaults. LangLoaded true.
    void loadFile(const kv::IniFile &ini);
};
