#include "kvdeskwindow.h"

#include "ui/widgets.h"

#include "diagtexts.h"
#include "memo.h"
#include "pictures.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/inifile.h"
#include "core/platform.h"
#include "core/regularfile.h"
#include "link/portlist.h"
#include "ui/guard.h"
#include "ui/portbox.h"
#include "ui/programfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const char *const BaudRates[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",  "9600",
                                 "14400", "19200", "38400", "56000", "57600", "115200"};
constexpr int DefaultBaudIndex = 12;

using kv::make;

} // namespace

KvdeskWindow::KvdeskWindow(kv::Dialogs &dialogs, const QString &exeDir, QWidget *parent)
    : QMainWindow(parent), link(ApdComPort1), dialogs(dialogs), portLister(kv::GetComportList),
      exeDir_(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir) {
    setObjectName("Form1");
    dialogs.setParent(this); // its boxes bear the program's title
    link.setDisplay(this);
    buildLayout();
    FormVerbose = new kv::TFormVerbose();
    FormVerbose->setObjectName("FormVerbose");
    const PageContext pages{st, ApdComPort1, link, texts, dialogs, *this};
    downloadPage = new DownloadPage({pages, StatusBar1, downloadHold_}, DownloadTs);
    diagPage = new DiagPage({pages, Memo1}, DiagnosticTs);
    zeroPage = new ZeroPointPage(pages, ZeropointTs);
    remotePanel = new RemotePanel(pages, RemoconPanel);
    // The message area, made before the pages, lies below them and is read after the remote panel.
    QWidget::setTabOrder(remotePanel->BtSend, Memo1);
    connectHandlers();
    FormCreate();
}

KvdeskWindow::~KvdeskWindow() {
    // Port events and replies must not reach a half-destroyed window.
    link.setDisplay(nullptr);
    disconnect(&ApdComPort1, nullptr, this, nullptr);
    disconnect(&handover, nullptr, this, nullptr);
    ApdComPort1.close();
    delete FormVerbose;
}

void KvdeskWindow::buildLayout() {
    setWindowTitle("Form1");
    setFixedSize(WindowWidth, WindowHeight);

    auto *client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    // Port row, controller fields and the editor buttons.
    CnInfoPanel = make<QFrame>(client, "CnInfoPanel", 0, 0, WindowWidth, 48);
    static_cast<QFrame *>(CnInfoPanel)->setFrameShape(QFrame::StyledPanel);
    SText2 = make<QLabel>(CnInfoPanel, "SText2", 8, 3, 80, 16);
    SText2->setText(QString::fromUtf8("COM포트"));
    ComPortBox = make<QComboBox>(CnInfoPanel, "ComPortBox", 8, 20, 84, 22);
    ComPortBox->setEditable(true);
    ComPortBox->setInsertPolicy(QComboBox::NoInsert);
    kv::makePortBox(ComPortBox);
    ComPortBox->setEditText("COM1");
    SText3 = make<QLabel>(CnInfoPanel, "SText3", 98, 3, 76, 16);
    SText3->setText(QString::fromUtf8("통신속도"));
    BaudRateBox = make<QComboBox>(CnInfoPanel, "BaudRateBox", 98, 20, 76, 22);
    BaudRateBox->setEditable(true);
    BaudRateBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char *r : BaudRates)
        BaudRateBox->addItem(QString::fromLatin1(r));
    BaudRateBox->setCurrentIndex(DefaultBaudIndex);

    OpenPortImage = make<QLabel>(CnInfoPanel, "OpenPortImage", 0, 0, 24, 24);
    OpenPortImage->setPixmap(kvdesk::portGlyph(true));
    OpenPortImage->hide();
    ClosePortImage = make<QLabel>(CnInfoPanel, "ClosePortImage", 0, 0, 24, 24);
    ClosePortImage->setPixmap(kvdesk::portGlyph(false));
    ClosePortImage->hide();

    PortOpenBt = make<QPushButton>(CnInfoPanel, "PortOpenBt", 180, 4, 96, 38);
    PortOpenBt->setText(QString::fromUtf8("포트열기"));
    PortOpenBt->setIcon(ClosePortImage->pixmap());
    PortOpenBt->setIconSize(QSize(24, 24));
    BtPortScan = make<QPushButton>(CnInfoPanel, "BtPortScan", 280, 4, 70, 38);
    BtPortScan->setText(QString::fromUtf8("포트검색"));

    FwVerLabel = make<QLabel>(CnInfoPanel, "FwVerLabel", 358, 3, 86, 16);
    FwVerLabel->setText(QString::fromUtf8("펌웨어 버전"));
    FwVerEdit = make<QLineEdit>(CnInfoPanel, "FwVerEdit", 358, 20, 86, 22);
    SnLabel = make<QLabel>(CnInfoPanel, "SnLabel", 448, 3, 104, 16);
    SnLabel->setText(QString::fromUtf8("시리얼 번호"));
    SNEdit = make<QLineEdit>(CnInfoPanel, "SNEdit", 448, 20, 104, 22);
    PfLabel = make<QLabel>(CnInfoPanel, "PfLabel", 556, 3, 90, 16);
    PfLabel->setText(QString::fromUtf8("플랫폼"));
    PfEdit = make<QLineEdit>(CnInfoPanel, "PfEdit", 556, 20, 90, 22);
    ErrLabel = make<QLabel>(CnInfoPanel, "ErrLabel", 650, 3, 52, 16);
    ErrLabel->setText(QString::fromUtf8("에러 코드"));
    ErrCodeEdit = make<QLineEdit>(CnInfoPanel, "ErrCodeEdit", 650, 20, 52, 22);
    for (QLineEdit *e : {FwVerEdit, SNEdit, PfEdit, ErrCodeEdit})
        e->setReadOnly(true);

    BtCallTs = make<QPushButton>(CnInfoPanel, "BtCallTs", 706, 4, 114, 38);
    BtCallTs->setText(QString::fromUtf8("테살린"));
    BtCallTs->setIcon(kvdesk::motionEditorPicture());
    BtCallTs->setIconSize(QSize(30, 30));
    BtCallVm = make<QPushButton>(CnInfoPanel, "BtCallVm", 824, 4, 114, 38);
    BtCallVm->setText(QString::fromUtf8("벨모라"));
    BtCallVm->setIcon(kvdesk::actionEditorPicture());
    BtCallVm->setIconSize(QSize(30, 30));

    // The three pages; each page class fills its container.
    PageControl1 = make<QTabWidget>(client, "PageControl1", 1, 49, 791, 464);
    DownloadTs = new QWidget;
    DownloadTs->setObjectName("DownloadTs");
    DiagnosticTs = new QWidget;
    DiagnosticTs->setObjectName("DiagnosticTs");
    ZeropointTs = new QWidget;
    ZeropointTs->setObjectName("ZeropointTs");
    PageControl1->addTab(DownloadTs, QString::fromUtf8("다운로드 도구"));
    PageControl1->addTab(DiagnosticTs, QString::fromUtf8("자가진단 도구"));
    PageControl1->addTab(ZeropointTs, QString::fromUtf8("영점수정 도구"));

    RemoconPanel = make<QFrame>(client, "RemoconPanel", 798, 56, 145, 375);
    RemoconPanel->setFrameShape(QFrame::StyledPanel);

    Panel3 = make<QFrame>(client, "Panel3", -1, 513, 781, 94);
    Memo1 = make<QTextEdit>(Panel3, "Memo1", 1, 1, 779, 92);
    Memo1->setReadOnly(true);

    PanelVer = make<QLabel>(client, "PanelVer", 794, 594, 152, 23);
    PanelVer->setFrameShape(QFrame::Panel);
    PanelVer->setFrameShadow(QFrame::Sunken);
    PanelVer->setAlignment(Qt::AlignCenter);

    gPfCb = make<QComboBox>(client, "gPfCb", 798, 440, 145, 22);
    gPfCb->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
}

void KvdeskWindow::connectHandlers() {
    auto onClick = [this](QPushButton *b, void (KvdeskWindow::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                kv::guarded(dialogs, [this, handler](bool) { (this->*handler)(); }));
    };
    // Carried out inside an opening, a closing, a scan or an exchange, a click of the port or scan
    // button would open or close the port under it; the scan calls PortOpenBtClick itself and is not
    // held up. A close waits only for the running exchange's wait to end.
    auto onPortClick = [this](QPushButton *b, void (KvdeskWindow::*handler)(), bool canClose) {
        connect(b, &QPushButton::clicked, this, [this, handler, canClose](bool) {
            portAction.click(canClose && st.PortOpenState == 1,
                             kv::guarded(dialogs, [this, handler] { (this->*handler)(); }),
                             [this] { exchangeRefused(); });
        });
    };
    onPortClick(PortOpenBt, &KvdeskWindow::PortOpenBtClick, true);
    onPortClick(BtPortScan, &KvdeskWindow::BtPortScanClick, false);
    onClick(BtCallTs, &KvdeskWindow::BtCallTsClick);
    onClick(BtCallVm, &KvdeskWindow::BtCallVmClick);
    // Open and close events run inside SerialPort::open and close, as the port scan expects.
    connect(
        &ApdComPort1, &kv::SerialPort::PortOpen, this, [this] { ApdComPort1PortOpen(); },
        Qt::DirectConnection);
    connect(
        &ApdComPort1, &kv::SerialPort::PortClose, this, [this] { ApdComPort1PortClose(); },
        Qt::DirectConnection);
    connect(&ApdComPort1, &kv::SerialPort::DeviceLost, this, [this] { ApdComPort1DeviceLost(); });
    connect(&handover, &kv::PortHandover::releaseRequested, this, [this] { WMReleasePort(); });
    connect(downloadPage, &DownloadPage::downloadRunning, this,
            [this](bool running) { holdForDownload(running); });
}

void KvdeskWindow::holdForDownload(bool running) {
    // A box or file dialog runs an event loop of its own, which would hold the transfer up until the
    // controller gives the image up; an exchange between two files would come between them. The pages'
    // own states are kept: a disabled page gives its controls back as they were. The remote keys stay:
    // they wait for the exchange under way; a typed code (BtSend) could be refused in a box.
    if (running)
        downloadHold_.hold({DiagnosticTs, zeroPage->ZpGB, zeroPage->Panel2, zeroPage->BtZpRead,
                            zeroPage->BtZpWrite, remotePanel->BtSend});
    // A running check would read the modules, in direct mode, between two files: it pauses meanwhile.
    if (running) {
        pausedChecks_.clear();
        for (QTimer *t : {diagPage->Timer1, diagPage->Timer2})
            if (t && t->isActive()) {
                t->stop();
                pausedChecks_.push_back(t);
            }
    } else {
        for (QTimer *t : std::exchange(pausedChecks_, {}))
            t->start();
    }
}

std::string KvdeskWindow::iniPath() const {
    return QFile::encodeName(kv::programIniPath(exeDir_)).toStdString();
}

void KvdeskWindow::FormCreate() {
    // The settings and the language file wait for other programs' locks a second in all.
    const kv::LockWaitScope oneWait;
    PanelVer->setText(QStringLiteral("Ver. ") + QString::fromLatin1(Version));
    readProgramIni();
    // A list stored with gaps is closed up, so that slots 0..count-1 hold the files the download sends.
    downloadPage->CompactLists();

    // Ports that can be opened now; the box keeps the remembered text even when its port is missing.
    const QString remembered = ComPortBox->currentText();
    ComPortBox->clear();
    for (const std::string &name : portLister(true))
        ComPortBox->addItem(kv::fromCp949(name));
    ComPortBox->setCurrentIndex(ComPortBox->findText(remembered));
    ComPortBox->setEditText(remembered);

    for (QLineEdit *e : {FwVerEdit, SNEdit, PfEdit, ErrCodeEdit})
        e->clear();

    languageStep();
    handover.listen(kv::PortHandover::Program::ControllerTool);

    const QString lastMotionFolder = kv::fromCp949(st.LastMotionPath);
    if (!lastMotionFolder.isEmpty() && QFileInfo(lastMotionFolder).isDir()) {
        downloadPage->setDirTreeFolder(lastMotionFolder);
        downloadPage->setFileListFolder(downloadPage->dirTreeFolder());
    }
    // The group has no choice yet, so choosing item 0 runs its click behaviour.
    if (downloadPage->RadioGroup1->itemIndex() == 0)
        downloadPage->RadioGroup1Click();
    else
        downloadPage->RadioGroup1->setItemIndex(0);
    downloadPage->setFileListMask("*.kvm");
    downloadPage->RefreshDownloadList();
    if (remotePanel->ButtonListCb)
        remotePanel->ButtonListCb->setCurrentIndex(6);
    memo::clear(Memo1);
    diagPage->createIdCheckBoxes();
    memo::addLine(Memo1, texts.q("T156"));
    link.state.ControllerZeroPoints.fill(0);
    zeroPage->createZeroPointEdits();
    zeroPage->setDefaultUpDowns();

    const auto names = kv::BuildPlatformNames(kv::PlatformProgram::Kvdesk,
                                              [this](std::string_view key) { return texts.get(key); });
    gPfCb->clear();
    for (const std::string &n : names)
        gPfCb->addItem(kv::fromCp949(n));
    if (diagPage->DiagPfCb1) {
        diagPage->DiagPfCb1->clear();
        for (int i = 0; i < gPfCb->count(); ++i)
            diagPage->DiagPfCb1->addItem(gPfCb->itemText(i));
    }
    fitTexts();
}

void KvdeskWindow::readProgramIni() {
    kv::IniFile ini(iniPath());
    ComPortBox->setEditText(kv::fromCp949(ini.readString("RS-232", "COM Port", "COM1")));

    // Values that are not numbers, or outside what the lists hold, fall back to the defaults.
    int baud = ini.readInteger("RS-232", "Baud rate", DefaultBaudIndex);
    if (baud < 0 || baud >= BaudRateBox->count())
        baud = DefaultBaudIndex;
    BaudRateBox->setCurrentIndex(baud);
    st.MaxMotions = std::clamp(ini.readInteger("Config", "Num of Motions", st.MaxMotions), 0,
                               static_cast<int>(st.MotionFileSize.size()));
    st.MaxActions = std::clamp(ini.readInteger("Config", "Num of Actions", st.MaxActions), 0,
                               static_cast<int>(st.ActionFileSize.size()));

    const std::string exeFolder = kv::toCp949(QDir(exeDir_).absolutePath() + "/");
    st.LastMotionPath = ini.readString("Config", "Lastest Motion Path", exeFolder);
    st.LastActionPath = ini.readString("Config", "Lastest Action Path", exeFolder);

    st.MotionPaths.clear();
    st.ActionPaths.clear();
    st.MotionCount = 0;
    st.ActionCount = 0;
    for (int i = 0; i < st.MaxMotions; ++i) {
        const std::string sec = "MotionFile" + std::to_string(i + 1);
        const size_t k = static_cast<size_t>(i);
        st.MotionPaths.push_back(ini.readString(sec, "FileName", ""));
        const bool used = !st.MotionPaths.back().empty();
        if (used)
            ++st.MotionCount;
        st.MotionFileSize[k] = used ? ini.readInteger(sec, "FileSize", 0) : 0;
        st.MotionPlatform[k] = used ? ini.readInteger(sec, "Platform", 0) : 0;
        st.MotionServoCount[k] = used ? ini.readInteger(sec, "Num of vSMs", 0) : 0;
        st.MotionSceneCount[k] = used ? ini.readInteger(sec, "Num of scene", 0) : 0;
        st.MotionRunTime[k] = used ? ini.readInteger(sec, "Running time", 0) : 0;
    }
    for (int i = 0; i < st.MaxActions; ++i) {
        const std::string sec = "ActionFile" + std::to_string(i + 1);
        const size_t k = static_cast<size_t>(i);
        st.ActionPaths.push_back(ini.readString(sec, "FileName", ""));
        const bool used = !st.ActionPaths.back().empty();
        if (used)
            ++st.ActionCount;
        st.ActionFileSize[k] = used ? ini.readInteger(sec, "FileSize", 0) : 0;
        st.ActionPlatform[k] = used ? ini.readInteger(sec, "Platform", 0) : 0;
        st.ActionStatementCount[k] = used ? ini.readInteger(sec, "Num of st.", 0) : 0;
    }
}

void KvdeskWindow::FormClose() {
    // The close may come inside a job's wait: the job then ends as after the port button's close.
    portAction.windowCloses([this] { ApdComPort1.close(); }); // the close event runs inside

    try {
        kv::IniFile ini(iniPath());
        ini.beginBatch();
        ini.writeString("RS-232", "COM Port", kv::toCp949(ComPortBox->currentText()));
        ini.writeInteger("RS-232", "Baud rate", BaudRateBox->currentIndex());
        ini.writeString("Config", "Lastest Motion Path", st.LastMotionPath);
        ini.writeString("Config", "Lastest Action Path", st.LastActionPath);
        ini.writeInteger("Config", "Num of Motions", st.MaxMotions);
        ini.writeInteger("Config", "Num of Actions", st.MaxActions);
        for (size_t i = 0; i < st.MotionPaths.size() && i < st.MotionFileSize.size(); ++i) {
            const std::string sec = "MotionFile" + std::to_string(i + 1);
            ini.writeString(sec, "FileName", st.MotionPaths[i]);
            ini.writeInteger(sec, "FileSize", st.MotionFileSize[i]);
            ini.writeInteger(sec, "Platform", st.MotionPlatform[i]);
            ini.writeInteger(sec, "Num of vSMs", st.MotionServoCount[i]);
            ini.writeInteger(sec, "Num of scene", st.MotionSceneCount[i]);
            ini.writeInteger(sec, "Running time", st.MotionRunTime[i]);
        }
        for (size_t i = 0; i < st.ActionPaths.size() && i < st.ActionFileSize.size(); ++i) {
            const std::string sec = "ActionFile" + std::to_string(i + 1);
            ini.writeString(sec, "FileName", st.ActionPaths[i]);
            ini.writeInteger(sec, "FileSize", st.ActionFileSize[i]);
            ini.writeInteger(sec, "Platform", st.ActionPlatform[i]);
            ini.writeInteger(sec, "Num of st.", st.ActionStatementCount[i]);
        }
        ini.endBatch();
    } catch (const kv::KvError &e) {
        // Settings could not be saved (read-only folder): say so once, the window still closes.
        dialogs.showMessage(kv::fromCp949(e.what()));
    }
    kv::ControllerLink::ProcessMessages();
}

void KvdeskWindow::closeEvent(QCloseEvent *event) {
    FormClose();
    FormVerbose->hide();
    event->accept();
}

void KvdeskWindow::startSibling(const QString &name) {
    const QString program = QDir(exeDir_).filePath(name);
    // Not installed: nothing starts and nothing is said.
    if (QFileInfo(program).isExecutable())
        QProcess::startDetached(program, {});
}

void KvdeskWindow::BtCallTsClick() {
    startSibling("tessaline");
}

void KvdeskWindow::BtCallVmClick() {
    startSibling("velmora");
}

// ---- what controller replies show ----

void KvdeskWindow::clearVersion() {
    FwVerEdit->clear();
}

void KvdeskWindow::clearSerial() {
    SNEdit->clear();
}

void KvdeskWindow::clearStatus() {
    PfEdit->clear();
    ErrCodeEdit->clear();
}

void KvdeskWindow::showStatus(uint8_t errorCode, uint8_t platform, int platformIndex) {
    ErrCodeEdit->setText(errorCode == 255 ? texts.q("EC255") : QString::number(errorCode));
    // A code not in the table (index 51) has no name: the code itself is shown.
    PfEdit->setText(platformIndex >= 0 && platformIndex < gPfCb->count()
                        ? gPfCb->itemText(platformIndex)
                        : diagtext::unknownPlatform(platform));
}

void KvdeskWindow::showZeroPoint(int id, uint8_t value, bool setUpDown) {
    zeroPage->showZeroPoint(id, value, setUpDown);
}

void KvdeskWindow::exchangeRefused() {
    StatusBar1->showMessage(kv::MsgQ(kv::Msg::ControllerBusy), 3000);
}
