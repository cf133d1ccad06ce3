#pragma once
// KVdesk's main window. Handlers keep the names the rest of the team knows them by.
#include "diagpage.h"
#include "downloadpage.h"
#include "langtexts.h"
#include "remotepanel.h"
#include "toolstate.h"
#include "zeropage.h"

#include "link/controllerlink.h"
#include "link/serialport.h"
#include "ui/dialogs.h"

#include <QMainWindow>

class QStatusBar;
class QTextEdit;

class KvdeskWindow : public QMainWindow, public kv::LinkDisplay {
    Q_OBJECT
public:
    // exeDir: the folder of the program INI and the language file (the executable's folder).
    explicit KvdeskWindow(kv::Dialogs &dialogs, const QString &exeDir = {}, QWidget *parent = nullptr);
    ~KvdeskWindow() override;

    ToolState st;
    kv::SerialPort ApdComPort1;
    kv::ControllerLink link;
    KvdeskTexts texts;
    kv::Dialogs &dialogs;

    QTextEdit *Memo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    DownloadPage *downloadPage = nullptr;
    DiagPage *diagPage = nullptr;
    ZeroPointPage *zeroPage = nullptr;
    RemotePanel *remotePanel = nullptr;

private:
    QString exeDir_;
};
