/*
 * Builds the titles of message boxes and shows message, question and file dialogs over a parent
 * widget. messageTitle prefers a program title set on the widget or on a window it stands in.
 * Failing that, it uses the widget's window title, or the application's display name when there is
 * no widget. QtDialogs asks Dialogs::title for that title and puts it on each box it shows.
 */
#include "ui/dialogs.h"

#include "core/addedtexts.h"
#include "ui/captions.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace kv {

QString messageTitle(const QWidget *w) {
    if (const QString title = programTitle(w); !title.isNull())
        return title;
    // A null widget has no window, so the application's display name is used.
    return w ? w->window()->windowTitle() : QGuiApplication::applicationDisplayName();
}

QString Dialogs::title() const {
    return messageTitle(parent_);
}

void QtDialogs::showMessage(const QString &text) {
    QMessageBox::information(parent(), title(), text);
}

Dialogs::Answer QtDialogs::ask(const QString &text, bool withCancel) {
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // Any result other than Yes or No, including Cancel, is returned as Cancel.
    switch (QMessageBox::question(parent(), title(), text, buttons)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

void setUpOpenDialog(QFileDialog &dialog, OpenName names) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist yet; ExistingFile does not.
    dialog.setFileMode(names == OpenName::Any ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A desktop's own open dialog may take existing files only, whatever the mode asks.
    dialog.setOption(QFileDialog::DontUseNativeDialog, names == OpenName::Any);
}

QString QtDialogs::openFile(const QString &folder, const QString &filter, OpenName names) {
    QFileDialog dialog(parent(), MsgQ(Msg::OpenTitle), folder, filter);
    setUpOpenDialog(dialog, names);
    // A dismissed dialog gives a null string, just as the static helpers do.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) returns an empty string if no file was selected, instead of failing.
    return dialog.selectedFiles().value(0);
}

QStringList QtDialogs::openFiles(const QString &folder, const QString &filter) {
    return QFileDialog::getOpenFileNames(parent(), MsgQ(Msg::OpenTitle), folder, filter);
}

// With no folder, the suggested name alone is the dialog's starting path.
QString QtDialogs::saveFile(const QString &folder, const QString &name, const QString &filter) {
    // No overwrite question: the callers decide what a chosen name means (it may be completed or updated in
    // place).
    return QFileDialog::getSaveFileName(parent(), MsgQ(Msg::SaveTitle),
                                        folder.isEmpty() ? name : folder + "/" + name, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace kv
