// Every test program gets a private runtime folder of its own, made as it starts, so that programs under
// test in parallel never hand ports to each other. It is short and under /tmp whatever the checkout's
// path, so socket names in it stay within their limit (under TMPDIR only where /tmp takes no folder).
// Programs a test starts inherit its folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct RuntimeFolder {
    std::string made;
    RuntimeFolder() {
        if (std::getenv("KV_TEST_RUNTIME"))
            return; // started by a test program: share its folder
        // Under /tmp first, where the path stays short; a machine without a writable /tmp has TMPDIR.
        for (std::string base :
             {std::string("/tmp"), std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "")}) {
            if (base.empty())
                continue;
            std::string path = base + "/kv-rt-XXXXXX";
            if (::mkdtemp(path.data())) { // user-only access
                made = path;
                break;
            }
        }
        if (made.empty())
            return;
        ::setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
        ::setenv("KV_TEST_RUNTIME", made.c_str(), 1);
    }
    ~RuntimeFolder() {
        std::error_code ignored;
        if (!made.empty())
            std::filesystem::remove_all(made, ignored);
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;
};

const RuntimeFolder folder;

} // namespace
