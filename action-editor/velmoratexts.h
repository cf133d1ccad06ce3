#pragma once
// Velmora's language texts: T1..T110, ST1..ST6, TUTORIAL and the 125 statement fragments, held as
// code page 949 bytes, with the font settings.
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class IniFile;
}

struct VelmoraTexts {
    std::string LangFontName;
    uint8_t LangCharset = 0;
    int32_t LangFontSize = 0;
    std::map<std::string, std::string, std::less<>> text; // "T1".."T110", "ST1".."ST6", "TUTORIAL"
    std::array<std::string, 125> StatementText;           // fragments 0..124

    // The text of a key as bytes (empty when unset).
    const std::string &get(std::string_view key) const;
    // The same as a QString for widgets.
    QString q(std::string_view key) const;

    // The version T1 ends in.
    static constexpr const char *Version = "1.66";
    // The built-in Korean texts and fragments, and those of the added messages (core/addedtexts.h); the font
    // settings stay as they are.
    void setBuiltIn();
    // Everything from the language file (code page 949), in the file's reading order after the added
    // messages' texts. A "CHSET" or "FSIZE" that is not a whole number throws ConversionError there: what was
    // read before stays set, everything after stays empty.
    void loadFile(const kv::IniFile &ini);
};
