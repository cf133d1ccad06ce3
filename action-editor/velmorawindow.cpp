#include "velmorawindow.h"

#include "ui/widgets.h"

#include "pictures.h"

#include "core/codepage.h"
#include "core/errors.h"
#include "core/inifile.h"
#include "core/platform.h"
#include "core/regularfile.h"
#include "link/portlist.h"
#include "ui/captions.h"
#include "ui/guard.h"
#include "ui/keyclick.h"
#include "ui/portbox.h"
#include "ui/programfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

const char *const VelmoraWindow::HomePage = "https://www.kavenor.example/";

namespace {

using kv::make;

bool isWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// The logo, a link the keyboard reaches too: Tab stops on it and marks it; the window's filter opens it.
class LogoLink : public QLabel {
  public:
    explicit LogoLink(QWidget *parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

  protected:
    void paintEvent(QPaintEvent *e) override {
        QLabel::paintEvent(e);
        if (hasFocus()) {
            QPainter p(this);
            kv::drawFocusMark(p, this);
        }
    }
};

} // namespace

VelmoraWindow::VelmoraWindow(kv::Dialogs &dialogs, const QString &exeDir, QWidget *parent)
    : QMainWindow(parent), ApdComPort1(kv::SerialPort::Settings::actionEditor(), nullptr),
      link(ApdComPort1, kv::LinkPolicy::actionEditor()), dialogs(dialogs), portLister(kv::GetComportList),
      urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      exeDir_(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir) {
    setObjectName("Form1");
    dialogs.setParent(this); // its boxes bear the program's title
    buildLayout();
    FormVerbose = new kv::TFormVerbose();
    FormVerbose->setObjectName("FormVerbose");
    connectHandlers();
    try {
        FormCreate();
    } catch (const std::exception &e) {
        // As the framework would: the error is shown and the window opens as far as creation got.
        dialogs.showMessage(kv::fromCp949(e.what()));
    }
    createParts();
    fitTexts();
    handover.listen(kv::PortHandover::Program::ActionEditor);
}

VelmoraWindow::~VelmoraWindow() {
    // Port events must not reach a half-destroyed window.
    disconnect(&ApdComPort1, nullptr, this, nullptr);
    disconnect(&handover, nullptr, this, nullptr);
    ApdComPort1.close();
    delete FormVerbose;
    // The parts and controls go while the document they show still exists.
    delete files;
    files = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete takeCentralWidget();
    editor = nullptr;
    FormDestroy();
}

void VelmoraWindow::buildLayout() {
    // Until the language step gives T1 (or if it fails); later the caption shows the document's path.
    kv::setProgramTitle(this, QStringLiteral("Velmora"));
    // System menu and minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setMinimumWidth(WindowWidth - FrameWidth);
    setFixedHeight(WindowHeight - FrameHeight);
    resize(WindowWidth - FrameWidth, WindowHeight - FrameHeight);

    auto *client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    // Tool bar: six speed buttons.
    const char *const toolNames[] = {"NewSbtn",    "OpenSbtn",   "SaveSbtn",
                                     "SaveasSbtn", "ConfigSbtn", "DownloadSbtn"};
    const char *const toolCaptions[] = {"새 파일", "열기", "저장", "새 이름", "설정", "다운로드"};
    QToolButton *tools[6] = {};
    for (int i = 0; i < 6; ++i) {
        tools[i] = make<QToolButton>(client, toolNames[i], 62 * i, 0, i == 5 ? 67 : 63, 35);
        tools[i]->setText(QString::fromUtf8(toolCaptions[i]));
        tools[i]->setIcon(velmora::toolGlyph(i));
        tools[i]->setIconSize(QSize(18, 18));
        tools[i]->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tools[i]->setAutoRaise(true);
        tools[i]->setEnabled(i < 2);
    }
    NewSbtn = tools[0];
    OpenSbtn = tools[1];
    SaveSbtn = tools[2];
    SaveasSbtn = tools[3];
    ConfigSbtn = tools[4];
    DownloadSbtn = tools[5];

    // Panel1: action name, platform and count, the statement list.
    Panel1 = make<QFrame>(client, "Panel1", 0, 40, 378, 395);
    Panel1->setFrameShape(QFrame::StyledPanel);
    ActionNameEdit = make<QLineEdit>(Panel1, "ActionNameEdit", 6, 5, 366, 22);
    ActionNameEdit->setReadOnly(true);
    ActionNameEdit->setText(QString::fromUtf8(" 액션 이름"));
    GroupBox4 = make<QGroupBox>(Panel1, "GroupBox4", 6, 30, 367, 40);
    Label1 = make<QLabel>(GroupBox4, "Label1", 8, 16, 80, 18);
    Label1->setText(QString::fromUtf8("로봇 플랫폼 :"));
    PFLabel = make<QLabel>(GroupBox4, "PFLabel", 90, 16, 150, 18);
    PFLabel->setText(QString::fromUtf8("없음"));
    Label4 = make<QLabel>(GroupBox4, "Label4", 244, 16, 78, 18);
    Label4->setText(QString::fromUtf8("전체 문 수  :"));
    TotalStLabel = make<QLabel>(GroupBox4, "TotalStLabel", 324, 16, 40, 18);
    TotalStLabel->setText("0");
    ListView1 = make<QTreeWidget>(Panel1, "ListView1", 6, 74, 366, 315);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setHeaderLabels({QString::fromUtf8("인덱스"), QString::fromUtf8("문 이름"),
                                QString::fromUtf8("조건부"), QString::fromUtf8("실행부"),
                                QString::fromUtf8("설명")});
    const int widths[] = {51, 65, 140, 200, 200};
    for (int i = 0; i < 5; ++i)
        ListView1->setColumnWidth(i, widths[i]);

    // Panel3: logo, port row, shortcut box, statement box and the two page controls.
    Panel3 = make<QFrame>(client, "Panel3", 380, 0, 413, 436);
    Panel3->setFrameShape(QFrame::NoFrame);
    SText2 = make<QLabel>(Panel3, "SText2", 2, 1, 64, 14);
    SText2->setText(QString::fromUtf8("COM포트"));
    ComPortBox = make<QComboBox>(Panel3, "ComPortBox", 2, 15, 64, 22);
    ComPortBox->setEditable(true);
    ComPortBox->setInsertPolicy(QComboBox::NoInsert);
    kv::makePortBox(ComPortBox);
    ComPortBox->setEditText("COM1");
    SText3 = make<QLabel>(Panel3, "SText3", 68, 1, 72, 14);
    SText3->setText(QString::fromUtf8("통신속도"));
    BaudRateBox = make<QComboBox>(Panel3, "BaudRateBox", 68, 15, 72, 22);
    BaudRateBox->addItem("115200");
    BaudRateBox->setEnabled(false);
    OpenPortImage = make<QLabel>(Panel3, "OpenPortImage", 0, 0, 20, 20);
    OpenPortImage->setPixmap(velmora::portGlyph(true));
    OpenPortImage->hide();
    ClosePortImage = make<QLabel>(Panel3, "ClosePortImage", 0, 0, 20, 20);
    ClosePortImage->setPixmap(velmora::portGlyph(false));
    ClosePortImage->hide();
    PortOpenBt = make<QPushButton>(Panel3, "PortOpenBt", 142, 4, 70, 33);
    PortOpenBt->setText(QString::fromUtf8("포트열기"));
    PortOpenBt->setIcon(ClosePortImage->pixmap());
    PortOpenBt->setIconSize(QSize(20, 20));
    BtPortScan = make<QPushButton>(Panel3, "BtPortScan", 214, 4, 50, 33);
    BtPortScan->setText(QString::fromUtf8("포트검색"));
    HyperlinkCb = make<QComboBox>(Panel3, "HyperlinkCb", 266, 9, 101, 22);
    HyperlinkCb->addItems({QString::fromUtf8("바로 가기"), QString::fromUtf8("설명서"),
                           QString::fromUtf8("카베노르 홈페이지"), QString::fromUtf8("MZ 홈페이지")});
    HyperlinkCb->setCurrentIndex(0);
    Image1 = make<LogoLink>(Panel3, "Image1", 372, 4, 32, 32);
    Image1->setPixmap(velmora::logoPicture());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    Panel2 = make<QFrame>(Panel3, "Panel2", 2, 40, 409, 76);
    static_cast<QFrame *>(Panel2)->setFrameShape(QFrame::StyledPanel);
    GroupBox1 = make<QGroupBox>(Panel3, "GroupBox1", 2, 118, 409, 157);
    GroupBox1->setTitle(QString::fromUtf8("조건부  [ If ]"));
    GroupBox2 = make<QGroupBox>(Panel3, "GroupBox2", 2, 277, 409, 157);
    GroupBox2->setTitle(QString::fromUtf8("실행부  [ Then ]"));

    // Bottom: status bar with one simple panel and the download progress.
    StatusBar1 = make<QStatusBar>(client, "StatusBar1", 0, 439, 800, 19);
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = make<QProgressBar>(client, "ProgressBar1", 688, 439, 82, 14);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    gPfCb = make<QComboBox>(client, "gPfCb", 0, 0, 145, 22);
    gPfCb->hide();
}

void VelmoraWindow::connectHandlers() {
    auto onClick = [this](QAbstractButton *b, void (VelmoraWindow::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                kv::guarded(dialogs, [this, handler](bool) { (this->*handler)(); }));
    };
    // Carried out inside an opening, a closing, a scan or an exchange, a click of the port or scan
    // button would open or close the port under it; the scan calls PortOpenBtClick itself and is not
    // held up. A close waits only for the running exchange's wait to end.
    auto onPortClick = [this](QPushButton *b, void (VelmoraWindow::*handler)(), bool canClose) {
        connect(b, &QPushButton::clicked, this, [this, handler, canClose](bool) {
            portAction.click(canClose && PortOpenState == 1,
                             kv::guarded(dialogs, [this, handler] { (this->*handler)(); }),
                             [this] { exchangeRefused(); });
        });
    };
    onPortClick(PortOpenBt, &VelmoraWindow::PortOpenBtClick, true);
    onPortClick(BtPortScan, &VelmoraWindow::BtPortScanClick, false);
    onClick(DownloadSbtn, &VelmoraWindow::DownloadSbtnClick);
    // Only the user's choice runs the handler; selections made here do not.
    connect(HyperlinkCb, &QComboBox::activated, this,
            kv::guarded(dialogs, [this](int index) { HyperlinkCbChange(index); }));
    // Open and close events run inside SerialPort::open and close, as the port scan expects.
    connect(
        &ApdComPort1, &kv::SerialPort::PortOpen, this, [this] { ApdComPort1PortOpen(); },
        Qt::DirectConnection);
    connect(
        &ApdComPort1, &kv::SerialPort::PortClose, this, [this] { ApdComPort1PortClose(); },
        Qt::DirectConnection);
    connect(&ApdComPort1, &kv::SerialPort::DeviceLost, this, [this] { ApdComPort1DeviceLost(); });
    connect(&handover, &kv::PortHandover::releaseRequested, this, [this] { WMReleasePort(); });
}

void VelmoraWindow::createParts() {
    // Creation may have stopped early; the window still gets its document and its parts.
    if (!ActionInfo)
        ActionInfo = std::make_unique<kv::sActionInfo>(kv::VelmoraStatementCapacity);
    if (!editor)
        editor = new StatementEditor(editorContext(), Panel2, GroupBox1, GroupBox2);
    // The header dialog follows the main window's creation, so it sees the language step's results.
    Form2 = new TForm2({texts, LangLoaded, dialogs, gPfCb, editor}, this);
    Form2->setObjectName("Form2");
    files = new FileCommands(
        {*ActionInfo, texts, dialogs, *editor, *Form2, NewSbtn, OpenSbtn, SaveSbtn, SaveasSbtn, ConfigSbtn},
        this);
}

EditorContext VelmoraWindow::editorContext() {
    return {{*ActionInfo, CurSt, texts, dialogs, ListView1},
            this,
            ActionNameEdit,
            PFLabel,
            TotalStLabel,
            gPfCb,
            SaveSbtn,
            SaveasSbtn,
            downloadHold_};
}

std::string VelmoraWindow::iniPath() const {
    return QFile::encodeName(kv::programIniPath(exeDir_)).toStdString();
}

void VelmoraWindow::fillPortBox(const std::vector<std::string> &names) {
    // Sorted as text; the box's text stays whatever it was.
    QStringList items;
    for (const std::string &n : names)
        items << kv::fromCp949(n);
    std::sort(items.begin(), items.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QString text = ComPortBox->currentText();
    ComPortBox->clear();
    ComPortBox->addItems(items);
    ComPortBox->setCurrentIndex(ComPortBox->findText(text));
    ComPortBox->setEditText(text);
}

void VelmoraWindow::FormCreate() {
    // The settings and the language file wait for other programs' locks a second in all.
    const kv::LockWaitScope oneWait;
    {
        kv::IniFile ini(iniPath());
        ComPortBox->setEditText(kv::fromCp949(ini.readString("RS-232", "COM Port", "COM1")));
    }
    fillPortBox(portLister(true));

    ActionInfo = std::make_unique<kv::sActionInfo>(kv::VelmoraStatementCapacity);
    ActionInfo->StatementCount = 0;
    // The statement box and the page controls belong to the layout: they exist before the texts are set.
    editor = new StatementEditor(editorContext(), Panel2, GroupBox1, GroupBox2);

    ListView1->clear();
    CurSt = 0;
    LangLoaded = false;

    languageStep();

    resizeOuter(WindowWidth, WindowHeight);
    kv::setProgramTitle(this, texts.q("T1"));
    Image1->setToolTip(texts.q("T1"));

    const QSignalBlocker block(HyperlinkCb);
    HyperlinkCb->clear();
    HyperlinkCb->addItems({texts.q("T80"), texts.q("T79"), texts.q("T77"), texts.q("T81")});
    HyperlinkCb->setCurrentIndex(0);

    const auto names = kv::BuildPlatformNames(kv::PlatformProgram::Velmora,
                                              [this](std::string_view key) { return texts.get(key); });
    gPfCb->clear();
    for (const std::string &n : names)
        gPfCb->addItem(kv::fromCp949(n));
}

int VelmoraWindow::outerWidth() const {
    return width() + FrameWidth;
}

int VelmoraWindow::outerHeight() const {
    return height() + FrameHeight;
}

void VelmoraWindow::resizeOuter(int w, int h) {
    resize(w - FrameWidth, h - FrameHeight);
    // A size equal to the present one sends no resize event; the rules still hold afterwards.
    FormResize();
}

void VelmoraWindow::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void VelmoraWindow::FormResize() {
    if (resizing_ || !Panel1)
        return;
    resizing_ = true;
    if (outerHeight() != heldHeight_)
        resize(width(), heldHeight_ - FrameHeight);
    const int W = outerWidth();
    const int H = outerHeight();
    // The right-hand panel keeps its width (as laid out unless its texts needed more); Panel1 takes the rest.
    const int right = Panel3->width() + Panel3Margin;
    const int panel1 = std::max(0, W - right - 2);
    Panel1->resize(panel1, Panel1->height());
    ActionNameEdit->resize(std::max(0, panel1 - 12), ActionNameEdit->height());
    GroupBox4->resize(std::max(0, panel1 - 11), GroupBox4->height());
    ListView1->resize(std::max(0, panel1 - 12), ListView1->height());
    Panel3->move(W - right, Panel3->y());
    ProgressBar1->move(W - 115, ProgressBar1->y());
    StatusBar1->setGeometry(0, H - 57, std::max(0, W - 16), StatusBar1->height());
    resizing_ = false;
}

bool VelmoraWindow::FormClose() {
    // The close may come inside a job's wait: the job then ends as after the port button's close.
    portAction.windowCloses([this] { ApdComPort1.close(); }); // the close event runs inside
    bool written = true;
    try {
        kv::IniFile ini(iniPath());
        ini.writeString("RS-232", "COM Port", kv::toCp949(ComPortBox->currentText()));
    } catch (const kv::KvError &e) {
        dialogs.showMessage(kv::fromCp949(e.what()));
        written = false;
    }
    kv::ControllerLink::ProcessMessages();
    return written;
}

void VelmoraWindow::closeEvent(QCloseEvent *event) {
    // The question would hold up a download (or another exchange) under way, which then blames the
    // controller for the pause: the port closes first, as on the user's request, so the job ends quietly.
    if (ActionInfo && ActionInfo->Modified && link.busy())
        link.closeNow([this] { ApdComPort1.close(); }); // the close event runs inside
    if (files && !files->mayDropDocument()) {
        event->ignore();
        return;
    }
    // An INI that cannot be written is reported once; the program still ends, or it never could.
    FormClose();
    FormVerbose->hide();
    event->accept();
}

void VelmoraWindow::FormDestroy() {
    ActionInfo.reset();
}

void VelmoraWindow::openUrl(const QUrl &url) {
    if (urlOpener)
        urlOpener(url);
}

void VelmoraWindow::HyperlinkCbChange(int index) {
    switch (index) {
    case 1: {
        // The manual lies beside the program: a name with a folder part is no manual.
        const QString name = texts.q("TUTORIAL");
        const QString path = QDir(exeDir_).filePath(name);
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && QFileInfo(path).isFile())
            openUrl(QUrl::fromLocalFile(path));
        break;
    }
    case 2:
    case 3: {
        // Only web addresses go to the desktop: a language file must not start programs or open files.
        const std::string &address = texts.get(index == 2 ? "T78" : "T82");
        const QUrl url(kv::fromCp949(address), QUrl::StrictMode);
        if (!address.empty() && isWebAddress(url))
            openUrl(url);
        break;
    }
    default:
        break;
    }
    const QSignalBlocker block(HyperlinkCb);
    HyperlinkCb->setCurrentIndex(0);
}

void VelmoraWindow::Image1Click() {
    openUrl(QUrl(QString::fromLatin1(HomePage)));
}

bool VelmoraWindow::eventFilter(QObject *watched, QEvent *event) {
    const auto clicked = [&] {
        const auto *m = static_cast<QMouseEvent *>(event);
        return m->button() == Qt::LeftButton && Image1->rect().contains(m->position().toPoint());
    };
    const auto pressed = [&] {
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    if (watched == Image1 && ((event->type() == QEvent::MouseButtonRelease && clicked()) ||
                              (event->type() == QEvent::KeyPress && pressed()))) {
        // A key held down opens the page once.
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            kv::guarded(dialogs, [this] { Image1Click(); })();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
