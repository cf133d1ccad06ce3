#include "link/inprocesspeer.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {
// The peers alive in this process; they live and are asked on one thread.
std::vector<const InProcessPeer *> &peers() {
    static std::vector<const InProcessPeer *> list;
    return list;
}
} // namespace

InProcessPeer::InProcessPeer() {
    peers().push_back(this);
}

InProcessPeer::~InProcessPeer() {
    auto &list = peers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool InProcessPeer::anyOwes(const std::string &device, Clock::time_point start, Clock::time_point deadline) {
    return std::any_of(peers().begin(), peers().end(),
                       [&](const InProcessPeer *p) { return p->owesAnswer(device, start, deadline); });
}

} // namespace kv
