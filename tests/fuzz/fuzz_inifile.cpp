// IniFile on arbitrary file contents, then a write of a plain key that must read back.
#include "core/errors.h"
#include "core/inifile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string &iniPath() {
    static const std::string path = [] {
        char dir[] = "/tmp/kv-fuzz-ini-XXXXXX";
        if (!mkdtemp(dir))
            std::abort();
        return std::string(dir) + "/f.ini";
    }();
    return path;
}

// Names and values that the format can hold as they are.
bool plain(const std::string &s, bool value) {
    if (!value && s.empty())
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || (!value && (c == '[' || c == ']' || c == '=' || c == ';')))
            return false;
    return s.empty() || (s.front() != ' ' && s.back() != ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const std::string section = fdp.ConsumeRandomLengthString(16);
    const std::string key = fdp.ConsumeRandomLengthString(16);
    const std::string value = fdp.ConsumeRandomLengthString(3000);
    const std::string content = fdp.ConsumeRemainingBytesAsString();

    const std::string &path = iniPath();
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    try {
        kv::IniFile ini(path);
        for (const auto &k : ini.readSection(section))
            (void)ini.readInteger(section, k, 0);
        (void)ini.readString(section, key, "");
        ini.writeString(section, key, value);
        if (plain(section, false) && plain(key, false) && plain(value, true)) {
            kv::IniFile again(path);
            std::string want = value.substr(0, kv::IniFile::MaxValueBytes);
            if (again.readString(section, key, "<none>") != want)
                std::abort();
        }
        ini.deleteKey(section, key);
        ini.eraseSection(section);
    } catch (const kv::IniWriteError &) {
    }
    return 0;
}
