#include "ui/guard.h"

#include "core/codepage.h"

#include <QMessageBox>

namespace kv {

KvApplication::KvApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // Qt's own quit after the last window is a posted event, which is dropped when an event loop starts
    // or a window shows before it arrives: a window closed inside a job's wait (whose end may start
    // another wait or show a box) would leave the program running without a window. Every event loop,
    // nested ones included, ends at once instead.
    connect(this, &QGuiApplication::lastWindowClosed, this, [] { QCoreApplication::exit(0); });
}

bool KvApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        QString text = fromCp949(e.what());
        if (dialogs_)
            dialogs_->showMessage(text);
        else
            QMessageBox::critical(activeWindow(), messageTitle(activeWindow()), text);
        return true;
    }
}

} // namespace kv
