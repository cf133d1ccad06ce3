#include "kvdeskwindow.h"

#include <QCoreApplication>
#include <QTextEdit>

KvdeskWindow::KvdeskWindow(kv::Dialogs &dialogs, const QString &exeDir, QWidget *parent)
    : QMainWindow(parent), link(ApdComPort1), dialogs(dialogs),
      exeDir_(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir) {
    link.setDisplay(this);
    Memo1 = new QTextEdit(this);
    setWindowTitle(QString::fromUtf8("카베노르 도구"));
}

KvdeskWindow::~KvdeskWindow() = default;
