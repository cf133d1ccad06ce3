#pragma once
// Velmora's main window. Handlers keep the names the rest of the team knows them by.
#include "headerdialog.h"
#include "statementeditor.h"
#include "velmoratexts.h"

#include "core/actionfile.h"
#include "link/controllerlink.h"
#include "link/serialport.h"
#include "ui/dialogs.h"

#include <QMainWindow>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;
class QTreeWidget;

class VelmoraWindow : public QMainWindow {
    Q_OBJECT
  public:
    // exeDir: the folder of the program INI and the language file (the executable's folder).
    explicit VelmoraWindow(kv::Dialogs &dialogs, const QString &exeDir = {}, QWidget *parent = nullptr);
    ~VelmoraWindow() override;

    kv::SerialPort ApdComPort1;
    kv::ControllerLink link;
    VelmoraTexts texts;
    kv::Dialogs &dialogs;

    // The one action document (created by FormCreate, refilled in place by New, Open and the download).
    std::unique_ptr<kv::sActionInfo> ActionInfo;
    uint32_t CurSt = 0;
    bool LangLoaded = false;
    uint8_t PortOpenState = 0;
    uint8_t PortConnected = 0;

    // Controls several parts use.
    QToolButton *NewSbtn = nullptr, *OpenSbtn = nullptr, *SaveSbtn = nullptr, *SaveasSbtn = nullptr,
                *ConfigSbtn = nullptr, *DownloadSbtn = nullptr;
    QLineEdit *ActionNameEdit = nullptr;
    QLabel *PFLabel = nullptr, *TotalStLabel = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QComboBox *gPfCb = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    StatementEditor *editor = nullptr;
    TForm2 *Form2 = nullptr;
    FileCommands *files = nullptr;

  protected:
    QString exeDir_;
};
