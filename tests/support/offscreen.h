#pragma once
// Window tests that ask whether a window fits its screen: the program runs on the offscreen platform with
// one screen of a size the test names, the same on every machine. Define one OffscreenScreen at namespace
// scope in the test program: it acts before the application object is made.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace rig {

class OffscreenScreen {
  public:
    OffscreenScreen(int width, int height) {
        std::string folder = (std::filesystem::temp_directory_path() / "kv-screen-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            return;
        folder_ = folder;
        const std::string file = folder + "/screen.json";
        FILE *f = std::fopen(file.c_str(), "w");
        if (!f)
            return;
        std::fprintf(
            f,
            "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": %d, \"height\": %d, "
            "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
            width, height);
        std::fclose(f);
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
    }
    ~OffscreenScreen() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    OffscreenScreen(const OffscreenScreen &) = delete;
    OffscreenScreen &operator=(const OffscreenScreen &) = delete;

  private:
    std::string folder_;
};

} // namespace rig
