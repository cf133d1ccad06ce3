#pragma once
// Velmora's main window. Handlers keep the names the rest of the team knows them by.
#include "filecommands.h"
#include "headerdialog.h"
#include "statementeditor.h"
#include "velmoratexts.h"

#include "core/actionfile.h"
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
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QUrl;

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

    // The one action document (created by FormCreate, refilled in place by New and Open).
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

    // ---- the shell: layout, start-up, port and download ----
    static constexpr int WindowWidth = 806; // outer size, frame included
    static constexpr int WindowHeight = 492;
    // The frame around the client area that the outer size includes.
    static constexpr int FrameWidth = 8;
    static constexpr int FrameHeight = 34;
    // Panel3 stands this far from the right edge; Panel1 ends two pixels before it.
    static constexpr int Panel3Margin = 13;
    // Between the tool bar and the right-hand panel.
    static constexpr int ToolBarGap = 3;

    QFrame *Panel1 = nullptr, *Panel3 = nullptr;
    QWidget *Panel2 = nullptr; // filled by the statement editor
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox4 = nullptr;
    QLabel *Label1 = nullptr, *Label4 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *SText2 = nullptr, *SText3 = nullptr;
    QComboBox *ComPortBox = nullptr, *BaudRateBox = nullptr;
    QPushButton *PortOpenBt = nullptr, *BtPortScan = nullptr;
    QComboBox *HyperlinkCb = nullptr;
    QLabel *OpenPortImage = nullptr, *ClosePortImage = nullptr; // hidden glyph sources of PortOpenBt

    // The connection log window (top level, owned here).
    kv::TFormVerbose *FormVerbose = nullptr;
    // Sibling programs ask through this one to release the port.
    kv::PortHandover handover;
    // Clicks of the port button during one of its actions or an exchange are refused.
    kv::PortAction portAction{link};
    // Lists the machine's serial ports (tests put their own ports here).
    std::function<std::vector<std::string>(bool probe)> portLister;
    // Opens a document or web address with the desktop (tests record instead).
    std::function<bool(const QUrl &)> urlOpener;

    // Titles asked to release the port before opening, and before a scan.
    static QStringList openSiblingTitles();
    static QStringList scanSiblingTitles();
    // The address the logo opens.
    static const char *const HomePage;

    // Outer size as the resize rules see it.
    int outerWidth() const;
    int outerHeight() const;
    // Sets the outer size (the frame is added to the client size).
    void resizeOuter(int w, int h);
    // Narrowest outer width: the right-hand panel stays clear of the tool bar and GroupBox4 shows its texts.
    int minOuterWidth() const;
    // Room for every caption in the font in force: controls grow and shift only as far as their texts need,
    // the right-hand panel widens when its contents need it, and the window's least width follows.
    void fitTexts();

    void FormCreate();
    void FormResize();
    // Closes the port and writes the program INI; false when the INI could not be written.
    bool FormClose();
    void FormDestroy();
    void HyperlinkCbChange(int index);
    void Image1Click();

    // Language step (built-in texts or lang_vm.ini) and the captions of a language file.
    void languageStep();
    void ApplyLangCaptions();

    void PortOpenBtClick();
    void ApdComPort1PortOpen();
    void ApdComPort1PortClose();
    // The device went away under the open port (the close event has run).
    void ApdComPort1DeviceLost();
    void BtPortScanClick();
    void WMReleasePort();
    void DownloadSbtnClick();

    QString exeDir() const { return exeDir_; }
    std::string iniPath() const;

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildLayout();
    void connectHandlers();
    void createParts();
    // What the statement editor works with; the document must exist.
    EditorContext editorContext();
    void log(const QString &line);
    // A click refused while the controller is still busy with an earlier request.
    void exchangeRefused();
    QString portText() const;
    void openUrl(const QUrl &url);
    void fillPortBox(const std::vector<std::string> &names);

    bool resizing_ = false;
    kv::HoldControls downloadHold_; // what a running download holds off
    // The narrowest Panel1 in which GroupBox4's texts show (0: as laid out).
    int panel1Least_ = 0;
    // The outer height the window keeps: as laid out, or taller where the font needs it.
    int heldHeight_ = WindowHeight;

  protected:
    QString exeDir_;
};
