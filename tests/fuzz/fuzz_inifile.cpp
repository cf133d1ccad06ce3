// IniFile on arbitrary file contents, then a write of a plain key that must read back.
#include "core/errors.h"
#include "core/inifile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

// A folder of the run's own under TMPDIR (else /tmp), removed with what it holds when the run ends.
struct ScratchFolder {
    std::string dir, file;
    ScratchFolder() {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-fuzz-ini-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        file = dir + "/f.ini";
    }
    ~ScratchFolder() {
        // Saves write a new file beside the old one and rename it; one left by a crash goes too.
        if (DIR *d = ::opendir(dir.c_str())) {
            while (const dirent *e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    ::unlinkat(::dirfd(d), e->d_name, 0);
            ::closedir(d);
        }
        ::rmdir(dir.c_str());
    }
};

const std::string &iniPath() {
    static const ScratchFolder scratch;
    return scratch.file;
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
    ::unlink(path.c_str());
    return 0;
}
