// Figures for a program's start, printed one per line as "name: value"; the argument names the program
// (kvdesk, the default, or velmora), one program per process so that start-up is measured from scratch.
//   <program>_window_up_seconds  from process start to the main window shown and painted once, goal <= 0.5
//   <program>_rss_mb             resident memory with the window up, goal < 80
//   <program>_start_seconds_64mb_comment  with a second argument "long-comment": the window's creation when
//                                         the language file holds a 64 MB comment line, goal well under 1
// Runs offscreen when no display is set. The INI and language file are looked for in a scratch folder.
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Seconds since this process started, from the kernel's own start time.
double secondsSinceStart() {
    std::ifstream stat("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream rest(s.substr(s.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - double(startTicks) / double(sysconf(_SC_CLK_TCK));
}

double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kv::KvApplication app(argc, argv);
    QTemporaryDir dir;
    kv::ScriptedDialogs dialogs;
    const bool velmora = argc > 1 && std::string(argv[1]) == "velmora";
    const bool longComment = argc > 2 && std::string(argv[2]) == "long-comment";
    if (longComment) {
        // Made here, not kept in the repository; a few keys after it, so that every look-up passes it.
        std::ofstream lang(dir.filePath(velmora ? "lang_vm.ini" : "lang_kvd.ini").toStdString(),
                           std::ios::binary);
        lang << ';' << std::string(64 << 20, '-') << "\r\n[CONFIG]\r\nFONT=Arial\r\n[TEXT]\r\nT1=Bench\r\n";
    }
    const auto created = std::chrono::steady_clock::now();
    std::unique_ptr<QWidget> w;
    if (velmora)
        w = std::make_unique<VelmoraWindow>(dialogs, dir.path());
    else
        w = std::make_unique<KvdeskWindow>(dialogs, dir.path());
    w->show();
    w->grab(); // one full paint
    QCoreApplication::processEvents();
    const char *name = velmora ? "velmora" : "kvdesk";
    if (longComment) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - created;
        std::printf("%s_start_seconds_64mb_comment: %.3f\n", name, took.count());
        return 0;
    }
    std::printf("%s_window_up_seconds: %.3f\n", name, secondsSinceStart());
    std::printf("%s_rss_mb: %.1f\n", name, residentMb());
    return 0;
}
