/*
 * Records, for each held control, the enabled state to give back, then turns it off. A control
 * already recorded is skipped, so it keeps the state of its first hold. setEnabled leaves recorded
 * widgets alone, and release restores every recorded state.
 */
#include "ui/holdcontrols.h"

#include <algorithm>

namespace kv {

void HoldControls::hold(std::initializer_list<QWidget *> widgets, std::initializer_list<QAction *> actions) {
    for (QWidget *w : widgets) {
        if (holds(w))
            continue;
        // Its own state: one that is off only because its parent is comes back on with the parent.
        widgets_.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
        w->setEnabled(false);
    }
    for (QAction *a : actions) {
        // Actions are matched by pointer, as holds() does for widgets.
        if (std::any_of(actions_.begin(), actions_.end(), [a](const auto &held) { return held.first == a; }))
            continue;
        actions_.emplace_back(a, a->isEnabled());
        a->setEnabled(false);
    }
}

void HoldControls::release() {
    // std::exchange empties the lists before restoring, so held() is false afterwards. A control
    // destroyed meanwhile has a null QPointer and is skipped.
    for (const auto &[w, enabled] : std::exchange(widgets_, {}))
        if (w)
            w->setEnabled(enabled);
    for (const auto &[a, enabled] : std::exchange(actions_, {}))
        if (a)
            a->setEnabled(enabled);
}

void HoldControls::setEnabled(QWidget *w, bool on) const {
    if (w && !holds(w))
        w->setEnabled(on);
}

bool HoldControls::holds(const QWidget *w) const {
    return std::any_of(widgets_.begin(), widgets_.end(), [w](const auto &held) { return held.first == w; });
}

} // namespace kv
