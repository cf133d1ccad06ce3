#pragma once
// A controller simulated inside the program's own process and thread (the tests' fake controller).
// It answers only when the program's event loop lets it run, so under load a wait's time can run out
// while an answer that a real controller would have sent long ago is still stuck with it. The link's
// waits ask it, once their time is up, whether that is so, and go on while it is. The programs create
// none, so their waits end on time exactly as before.
#include <chrono>
#include <string>

namespace kv {

class InProcessPeer {
  public:
    using Clock = std::chrono::steady_clock;
    // How far past its own time a wait is kept at most for an owed answer, so that nothing hangs.
    static constexpr int OwedLimitMs = 30000;

    InProcessPeer(const InProcessPeer &) = delete;
    InProcessPeer &operator=(const InProcessPeer &) = delete;

    // Whether the peer on device (any name of it) still owes an answer to what the program sent, one it
    // would have given by deadline had it run on time, for a wait that began at start.
    virtual bool owesAnswer(const std::string &device, Clock::time_point start,
                            Clock::time_point deadline) const = 0;
    // Whether any living peer does.
    static bool anyOwes(const std::string &device, Clock::time_point start, Clock::time_point deadline);

  protected:
    InProcessPeer();
    virtual ~InProcessPeer();
};

} // namespace kv
