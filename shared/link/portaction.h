#pragma once
// The port button's action (asking the siblings, opening and identifying, or closing) and every
// exchange wait with events running, so a further click of the button can arrive inside them. Carried
// out there it would open or close the port under the running one, and the button would no longer
// follow the port: such a click is refused.
#include "link/controllerlink.h"

#include <functional>

namespace kv {

class PortAction {
  public:
    explicit PortAction(const ControllerLink &link) : link_(link) {}
    PortAction(const PortAction &) = delete;
    PortAction &operator=(const PortAction &) = delete;

    // Marks one action of the port button as under way for its lifetime.
    class Running {
      public:
        explicit Running(int &depth) : depth_(depth) { ++depth_; }
        ~Running() { --depth_; }
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

      private:
        int &depth_;
    };
    [[nodiscard]] Running running() { return Running(depth_); }

    bool underWay() const { return depth_ > 0 || link_.busy(); }

    // A click of the port button: action, or refused when an action or an exchange is under way.
    void click(const std::function<void()> &action, const std::function<void()> &refused) const {
        if (underWay())
            refused();
        else
            action();
    }

  private:
    const ControllerLink &link_;
    int depth_ = 0;
};

} // namespace kv
