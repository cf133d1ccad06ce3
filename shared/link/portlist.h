#pragma once
// Serial ports of the machine and the port-name rule.
#include <string>
#include <vector>

namespace kv {

// Names of the machine's serial ports (ttyUSB0, ttyACM0, ttyS0, ...); with probe, only those that can
// be opened now.
std::vector<std::string> GetComportList(bool probe);
// Whether the named port can be opened for reading and writing now.
bool GetComportListProbe(const std::string &name);
// "COM1".."COM30" (exactly) map to /dev/ttyS0../dev/ttyS29; a name without "/" is taken under /dev;
// anything else is a path.
std::string portDevicePath(const std::string &portText);
// 1..30 for exactly "COM1".."COM30", else 0.
int comNumber(const std::string &portText);

} // namespace kv
