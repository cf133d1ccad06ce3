#pragma once
// Controls held off for the length of a job and given back as they were, however it ends.
#include <QAction>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

namespace kv {

class HoldControls {
  public:
    HoldControls(std::initializer_list<QWidget *> widgets, std::initializer_list<QAction *> actions = {}) {
        for (QWidget *w : widgets) {
            // Its own state: one that is off only because its parent is comes back on with the parent.
            widgets_.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
            w->setEnabled(false);
        }
        for (QAction *a : actions) {
            actions_.emplace_back(a, a->isEnabled());
            a->setEnabled(false);
        }
    }
    ~HoldControls() {
        for (const auto &[w, enabled] : widgets_)
            if (w)
                w->setEnabled(enabled);
        for (const auto &[a, enabled] : actions_)
            if (a)
                a->setEnabled(enabled);
    }
    HoldControls(const HoldControls &) = delete;
    HoldControls &operator=(const HoldControls &) = delete;

  private:
    std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;
    std::vector<std::pair<QPointer<QAction>, bool>> actions_;
};

} // namespace kv
