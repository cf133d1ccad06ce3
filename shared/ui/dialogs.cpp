#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kv {

void QtDialogs::showMessage(const QString &text) {
    QMessageBox::information(parent_, QCoreApplication::applicationName(), text);
}

Dialogs::Answer QtDialogs::ask(const QString &text, const QString &caption, bool withCancel) {
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    switch (QMessageBox::question(parent_, caption, text, buttons)) {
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
    dialog.setFileMode(names == OpenName::Any ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A desktop's own open dialog may take existing files only, whatever the mode asks.
    dialog.setOption(QFileDialog::DontUseNativeDialog, names == OpenName::Any);
}

QString QtDialogs::openFile(const QString &folder, const QString &filter, const QString &title,
                            OpenName names) {
    QFileDialog dialog(parent_, title, folder, filter);
    setUpOpenDialog(dialog, names);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QStringList QtDialogs::openFiles(const QString &folder, const QString &filter, const QString &title) {
    return QFileDialog::getOpenFileNames(parent_, title, folder, filter);
}

QString QtDialogs::saveFile(const QString &folder, const QString &name, const QString &filter,
                            const QString &title) {
    // No overwrite question: the callers decide what a chosen name means (it may be completed or updated in
    // place).
    return QFileDialog::getSaveFileName(parent_, title, folder.isEmpty() ? name : folder + "/" + name, filter,
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

} // namespace kv
