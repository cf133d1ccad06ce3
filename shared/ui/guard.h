#pragma once
// Errors that leave an event handler end that handler; their message is shown and the program goes on.
#include "core/codepage.h"
#include "core/errors.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <utility>

namespace kv {

// Wraps a handler so that a KvError (or std::exception) thrown from it is shown with dialogs.
template <class F> auto guarded(Dialogs &dialogs, F handler) {
    return [&dialogs, handler = std::move(handler)](auto &&...args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (const std::exception &e) {
            dialogs.showMessage(fromCp949(e.what()));
        }
    };
}

// The same with a fixed parameter list (none by default), for signals whose arguments Qt must count.
template <class... Args, class F> auto guardedSlot(Dialogs &dialogs, F handler) {
    return [g = guarded(dialogs, std::move(handler))](Args... args) { g(args...); };
}

// Connects sender's signal to receiver's handler h, guarded; h takes none of the signal's arguments.
template <class Sender, class Signal, class Receiver, class Owner>
void connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Dialogs &dialogs, void (Owner::*h)()) {
    QObject::connect(sender, signal, receiver, guardedSlot(dialogs, [receiver, h] { (receiver->*h)(); }));
}

// Last line of defence for errors thrown from event delivery that no guarded() caught.
// It also ends the program as soon as its last window has closed, whatever runs beneath the close.
class KvApplication : public QApplication {
  public:
    KvApplication(int &argc, char **argv);
    void setDialogs(Dialogs *dialogs) { dialogs_ = dialogs; }
    bool notify(QObject *receiver, QEvent *event) override;

  private:
    Dialogs *dialogs_ = nullptr;
};

} // namespace kv
