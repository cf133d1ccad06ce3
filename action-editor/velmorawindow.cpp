#include "velmorawindow.h"

#include <QCoreApplication>

VelmoraWindow::VelmoraWindow(kv::Dialogs &dialogs, const QString &exeDir, QWidget *parent)
    : QMainWindow(parent), ApdComPort1(kv::SerialPort::Settings::actionEditor(), nullptr),
      link(ApdComPort1, kv::LinkPolicy::actionEditor()), dialogs(dialogs),
      exeDir_(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir) {
    setWindowTitle(QString::fromUtf8("벨모라"));
}

VelmoraWindow::~VelmoraWindow() = default;
