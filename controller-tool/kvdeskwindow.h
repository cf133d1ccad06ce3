#pragma once
// KVdesk's main window. Handlers keep the names the rest of the team knows them by.
#include "diagpage.h"
#include "downloadpage.h"
#include "langtexts.h"
#include "remotepanel.h"
#include "toolstate.h"
#include "zeropage.h"

#include "link/controllerlink.h"
#include "link/handover.h"
#include "link/portaction.h"
#include "link/serialport.h"
#include "ui/dialogs.h"
#include "ui/holdcontrols.h"
#include "ui/verbose.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class QTimer;

class KvdeskWindow : public QMainWindow, public kv::LinkDisplay {
    Q_OBJECT
  public:
    static constexpr const char *Version = "1.13";
    static constexpr int WindowWidth = 963;
    static constexpr int WindowHeight = 675;

    // exeDir: the folder of the program INI, the language file and the sibling editors (the executable's
    // folder when empty).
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

    // Controls of the window frame (objectNames as below).
    QWidget *CnInfoPanel = nullptr;
    QLabel *SText2 = nullptr, *SText3 = nullptr;
    QComboBox *ComPortBox = nullptr, *BaudRateBox = nullptr;
    QPushButton *PortOpenBt = nullptr, *BtPortScan = nullptr;
    QLabel *FwVerLabel = nullptr, *SnLabel = nullptr, *PfLabel = nullptr, *ErrLabel = nullptr;
    QLineEdit *FwVerEdit = nullptr, *SNEdit = nullptr, *PfEdit = nullptr, *ErrCodeEdit = nullptr;
    QLabel *OpenPortImage = nullptr, *ClosePortImage = nullptr; // hidden glyph sources of PortOpenBt
    QPushButton *BtCallTs = nullptr, *BtCallVm = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *DownloadTs = nullptr, *DiagnosticTs = nullptr, *ZeropointTs = nullptr;
    QFrame *RemoconPanel = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *PanelVer = nullptr;
    QComboBox *gPfCb = nullptr; // hidden: the 51 platform names

    // The connection log window (top level, owned here).
    kv::TFormVerbose *FormVerbose = nullptr;
    // Sibling programs ask through this one to release the port.
    kv::PortHandover handover;
    // Clicks of the port button during one of its actions or an exchange are refused.
    kv::PortAction portAction{link};
    // Lists the machine's serial ports for the scan (tests put their own ports here).
    std::function<std::vector<std::string>(bool probe)> portLister;

    // Titles of the sibling programs asked to release the port before opening, in order.
    static QStringList siblingTitles();

    // Start-up and shutdown.
    void FormCreate();
    void FormClose();
    void BtCallTsClick();
    void BtCallVmClick();

    // Language (built-in texts or lang_kvd.ini).
    void ApplyLangFonts();
    void ApplyLangCaptions();
    // Room for every caption in the font in force: controls grow and shift only as far as their texts need,
    // and the window widens when the top row needs it.
    void fitTexts();

    // Port and identification.
    void PortOpenBtClick();
    void ApdComPort1PortOpen();
    void ApdComPort1PortClose();
    // The device went away under the open port (the close event has run).
    void ApdComPort1DeviceLost();
    void BtPortScanClick();
    void WMReleasePort();

    // kv::LinkDisplay
    void clearVersion() override;
    void clearSerial() override;
    void clearStatus() override;
    void showStatus(uint8_t errorCode, uint8_t platform, int platformIndex) override;
    void showZeroPoint(int id, uint8_t value, bool setUpDown) override;
    void exchangeRefused() override;

    QString exeDir() const { return exeDir_; }

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    // A download begins or has ended: off meanwhile is what would open a box or a file dialog, or start
    // an exchange of its own, under it (the list's own controls are the download page's, which gives
    // them all back).
    void holdForDownload(bool running);
    void buildLayout();
    void connectHandlers();
    void languageStep();
    void readProgramIni();
    void startSibling(const QString &name);
    void log(const QString &line);
    std::string iniPath() const;
    QString portText() const;

    QString exeDir_;
    kv::HoldControls downloadHold_;      // what a running download holds off
    std::vector<QTimer *> pausedChecks_; // the self-diagnosis checks the download paused
};
