#pragma once
// The port button's action (asking the siblings, opening and identifying, or closing) and every
// exchange wait with events running, so a further click of the button can arrive inside them. An
// open or a scan carried out there would run under the action or exchange under way, and the button
// would no longer follow the port: such a click is refused. A close is what the user may always ask
// for: during an exchange it follows the end of that exchange's wait. While the action runs the link
// counts as busy, so that no job's tick or click starts an exchange inside it.
#include "link/controllerlink.h"

#include <functional>

namespace kv {

class PortAction {
  public:
    explicit PortAction(ControllerLink &link) : link_(link) {}
    PortAction(const PortAction &) = delete;
    PortAction &operator=(const PortAction &) = delete;

    // Marks one action of the port button as under way for its lifetime.
    [[nodiscard]] ControllerLink::Hold running() {
        return ControllerLink::Hold(link_, &ControllerLink::holdForPortAction);
    }

    // A click of the port or scan button; closes: the click asks to close the open port. action must
    // not throw, since a close may run inside the exchange it waited for.
    void click(bool closes, const std::function<void()> &action, const std::function<void()> &refused) {
        if (link_.portActionRunning())
            refused();
        else if (closes)
            link_.closeOnRequest(action);
        else if (link_.busy())
            refused();
        else
            action();
    }

    // The window closes, perhaps inside a job's wait or inside an action: the port closes now, as on
    // the user's request, so that the job ends quietly; an open or a scan under way opens nothing more.
    void windowCloses(const std::function<void()> &close) {
        ended_ = true;
        link_.closeNow(close);
    }
    // The window has closed: an action under way stops before it opens a port.
    bool ended() const { return ended_; }

  private:
    ControllerLink &link_;
    bool ended_ = false;
};

} // namespace kv
