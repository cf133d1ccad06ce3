#pragma once
// Message boxes and dialogs as the real dialogs show them: what a step's box is titled, or what any modal
// dialog it brings up shows.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace rig {

// Runs step, which brings up a modal dialog, hands that dialog to read as soon as it is there, then closes
// it (as Escape would). False when no dialog came.
inline bool readTheDialogOf(const std::function<void()> &step, const std::function<void(QDialog *)> &read) {
    bool came = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            came = true;
            read(dialog);
            dialog->reject();
        }
    });
    poll.start(10);
    step();
    return came;
}

// The title of the message box that step brings up; a null text when no box came.
inline QString titleOfTheBoxOf(const std::function<void()> &step) {
    QString title;
    readTheDialogOf(step, [&title](QDialog *box) {
        if (qobject_cast<QMessageBox *>(box))
            title = box->windowTitle();
    });
    return title;
}

} // namespace rig
