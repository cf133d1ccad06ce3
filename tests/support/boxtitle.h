#pragma once
// Message boxes as the real dialogs show them: what a step's box is titled.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace rig {

// Runs step, which brings up a message box, and gives that box's title; the box is closed as soon as it is
// there. A null text when no box came.
inline QString titleOfTheBoxOf(const std::function<void()> &step) {
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&title] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->done(QMessageBox::Ok);
        }
    });
    poll.start(10);
    step();
    return title;
}

} // namespace rig
