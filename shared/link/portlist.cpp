#include "link/portlist.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {

namespace {

// "ttyUSB10" sorts after "ttyUSB2": letters first, then the trailing number.
bool naturalLess(const std::string &a, const std::string &b) {
    auto split = [](const std::string &s) {
        size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])))
            --i;
        return std::pair{s.substr(0, i), s.substr(i)};
    };
    auto [pa, na] = split(a);
    auto [pb, nb] = split(b);
    if (pa != pb)
        return pa < pb;
    if (na.size() != nb.size())
        return na.size() < nb.size();
    return na < nb;
}

} // namespace

std::vector<std::string> GetComportList(bool probe) {
    std::vector<std::string> names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        std::string name = info.portName().toStdString();
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), naturalLess);
    if (probe)
        std::erase_if(names, [](const std::string &n) { return !GetComportListProbe(n); });
    return names;
}

bool GetComportListProbe(const std::string &name) {
    std::string path = portDevicePath(name);
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    // Non-blocking so that a modem line without carrier cannot hang us; no controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false; // missing, no permission, or held exclusively (EBUSY)
    // A plain file is not a port. A holder's advisory lock counts as busy; TIOCEXCL is deliberately
    // not set here, since it would stay on a tty that another program has open.
    bool ok = ::isatty(fd) == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ok;
}

int comNumber(const std::string &portText) {
    if (portText.size() < 4 || portText.size() > 5 || portText.compare(0, 3, "COM") != 0)
        return 0;
    const std::string digits = portText.substr(3);
    if (digits[0] < '1' || digits[0] > '9')
        return 0; // no sign, no leading zero: only the exact texts count
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= 30 ? n : 0;
}

std::string portDevicePath(const std::string &portText) {
    if (int n = comNumber(portText))
        return "/dev/ttyS" + std::to_string(n - 1);
    if (portText.empty())
        return {};
    if (portText.find('/') != std::string::npos)
        return portText;
    return "/dev/" + portText;
}

} // namespace kv
