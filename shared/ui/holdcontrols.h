#pragma once
// Controls held off for the length of a job (a download) and given back as they were, however it ends.
// It is the one place that decides whether a control is held: what would turn one on meanwhile goes
// through it, and what a control left on could still start (a key, a drop) asks it whether a job holds.
#include <QAction>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

namespace kv {

class HoldControls {
  public:
    HoldControls() = default;
    ~HoldControls() { release(); }
    HoldControls(const HoldControls &) = delete;
    HoldControls &operator=(const HoldControls &) = delete;

    // Holds these too, until release(); a control held already stays as it was held.
    void hold(std::initializer_list<QWidget *> widgets, std::initializer_list<QAction *> actions = {});
    // Gives every held control back as it was.
    void release();
    // Whether a job holds controls now.
    bool held() const { return !widgets_.empty() || !actions_.empty(); }
    // Turns w on or off, unless it is held: then it stays off, and the hold gives it back as it was.
    void setEnabled(QWidget *w, bool on) const;

    // Releases the hold when it goes, however the job's function ends.
    class ReleaseOnExit {
      public:
        explicit ReleaseOnExit(HoldControls &hold) : hold_(hold) {}
        ~ReleaseOnExit() { hold_.release(); }
        ReleaseOnExit(const ReleaseOnExit &) = delete;
        ReleaseOnExit &operator=(const ReleaseOnExit &) = delete;

      private:
        HoldControls &hold_;
    };

  private:
    bool holds(const QWidget *w) const;

    std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;
    std::vector<std::pair<QPointer<QAction>, bool>> actions_;
};

} // namespace kv
