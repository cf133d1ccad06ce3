// Every test program gets a private runtime folder of its own, made as it starts, so that programs under
// test in parallel never hand ports to each other. It is short and under /tmp whatever the checkout's
// path, so socket names in it stay within their limit. Programs a test starts inherit its folder.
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
        char path[] = "/tmp/kv-rt-XXXXXX";
        if (!::mkdtemp(path)) // user-only access
            return;
        made = path;
        ::setenv("XDG_RUNTIME_DIR", path, 1);
        ::setenv("KV_TEST_RUNTIME", path, 1);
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
