#include "diagpage.h"

#include "diagtexts.h"
#include "extdial.h"
#include "langtexts.h"
#include "memo.h"
#include "pictures.h"
#include "toolstate.h"

#include "core/platform.h"
#include "link/controllerlink.h"
#include "link/serialport.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QColor Black(0, 0, 0);
const QColor Red(0xFF, 0, 0);
const QColor Blue(0, 0, 0xFF);
const QColor Maroon(0x80, 0, 0);

using kv::guardedSlot;

} // namespace

QString DiagPage::platformImageName(uint8_t code) {
    if (code == 8)
        return QStringLiteral("ImagePF008");
    if (code == 0 || code == 4 || kv::PlatformRow(code) < 0)
        return {};
    return QStringLiteral("ImagePF%1").arg(code);
}

DiagPage::DiagPage(const DiagContext &ctx, QWidget *DiagnosticTs) : QObject(DiagnosticTs), ctx_(ctx) {
    setObjectName(QStringLiteral("DiagPage"));
    auto label = [](QWidget *parent, const char *name, const char *text, QRect geo) {
        auto *l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geo);
        return l;
    };
    auto button = [](QWidget *parent, const char *name, const char *text, QRect geo) {
        auto *b = new QPushButton(QString::fromUtf8(text), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geo);
        b->setEnabled(false); // the port-open sequence enables them
        return b;
    };
    auto idCombo = [](QWidget *parent, const char *name, QRect geo) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(geo);
        for (int i = 0; i <= 30; ++i)
            c->addItem(QString::number(i));
        return c;
    };

    LabelSeqOfD = label(DiagnosticTs, "LabelSeqOfD", "진단 순서", QRect(8, 4, 200, 18));
    PageControl2 = new QTabWidget(DiagnosticTs);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setGeometry(4, 24, 478, 406);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl2->addTab(TabSheet1, QString::fromUtf8("1.에러 내용 확인"));
    PageControl2->addTab(TabSheet2, QString::fromUtf8("2.vSM(QRT) 점검"));
    PageControl2->addTab(TabSheet3, QString::fromUtf8("3.조립 점검"));

    // 1. error explanation
    BtErrRead = button(TabSheet1, "BtErrRead", "에러 코드 읽기", QRect(8, 8, 200, 32));

    // 2. modules
    Pf2Label = label(TabSheet2, "Pf2Label", "플랫폼", QRect(8, 6, 50, 18));
    DiagPfCb1 = new QComboBox(TabSheet2);
    DiagPfCb1->setObjectName(QStringLiteral("DiagPfCb1"));
    DiagPfCb1->setGeometry(60, 3, 220, 22);
    // Below the platform chooser, above the check boxes.
    IdRangeLabel = label(TabSheet2, "IdRangeLabel", "검사할 ID", QRect(8, 25, 120, 15));
    IdCbSample = new QCheckBox(TabSheet2);
    IdCbSample->setObjectName(QStringLiteral("IdCbSample"));
    IdCbSample->move(40, 40);
    IdCbSample->hide();
    BtStep1 = button(TabSheet2, "BtStep1", "vSM(QRT)의 연결 상태 확인", QRect(8, 140, 330, 32));
    BtStep1Stop = button(TabSheet2, "BtStep1Stop", "멈춤", QRect(344, 140, 90, 32));
    LabelCId = label(TabSheet2, "LabelCId", "현재 ID", QRect(8, 186, 52, 18));
    CbVSM_ID = idCombo(TabSheet2, "CbVSM_ID", QRect(60, 183, 56, 22));
    CbVSM_ID->setCurrentIndex(0);
    LabelNId = label(TabSheet2, "LabelNId", "새 ID", QRect(126, 186, 40, 18));
    CbVSM_NEW_ID = idCombo(TabSheet2, "CbVSM_NEW_ID", QRect(166, 183, 56, 22));
    CbVSM_NEW_ID->setCurrentIndex(-1);
    BtChangeID = button(TabSheet2, "BtChangeID", "ID 변경", QRect(230, 181, 100, 26));

    ID0_PosPanel = new QFrame(TabSheet2);
    ID0_PosPanel->setObjectName(QStringLiteral("ID0_PosPanel"));
    ID0_PosPanel->setFrameShape(QFrame::StyledPanel);
    ID0_PosPanel->setGeometry(8, 216, 190, 72);
    ID0_PosDial = CreateID0_PosDial(ID0_PosPanel);
    dialMin_ = ID0_PosDial->MinPos();
    dialMax_ = ID0_PosDial->MaxPos();
    vSMIDLabel = label(ID0_PosPanel, "vSMIDLabel", "ID[0] :", QRect(78, 12, 100, 20));
    ID0_PosLabel = label(ID0_PosPanel, "ID0_PosLabel", "127", QRect(78, 38, 100, 20));
    for (QLabel *l : {vSMIDLabel, ID0_PosLabel}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    QPalette pal = ID0_PosLabel->palette();
    pal.setColor(QPalette::WindowText, Maroon);
    ID0_PosLabel->setPalette(pal);
    LabelKeyDes =
        label(TabSheet2, "LabelKeyDes", "※ 키보드 제어 :  [ 감소 , ]  증가", QRect(208, 244, 260, 18));

    // 3. assembly
    BtStep2 = button(TabSheet3, "BtStep2", "배치가 잘못된 vSM(QRT)가 있는지 확인", QRect(8, 8, 340, 32));
    BtStep2Stop = button(TabSheet3, "BtStep2Stop", "멈춤", QRect(354, 8, 90, 32));
    // Shown by the port-open sequence (not for a platform without modules).
    for (QPushButton *b : {BtStep1, BtStep1Stop, BtStep2, BtStep2Stop})
        b->hide();

    // Pictures
    Panel4 = new QFrame(DiagnosticTs);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(486, 8, 292, 422);
    Panel4->setAutoFillBackground(true);
    pal = Panel4->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel4->setPalette(pal);
    const QRect picture(1, 1, 290, 420);
    auto *logo = new QLabel(Panel4);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setGeometry(picture);
    logo->setPixmap(kvdesk::logoPicture(picture.size()));
    logo->hide();
    ImageLogo = logo;
    for (uint8_t code : kv::PlatformCodes) {
        const QString name = platformImageName(code);
        if (name.isEmpty())
            continue;
        QWidget *pic = kvdesk::newPlatformPicture(code, DiagPfCb1, Panel4);
        pic->setObjectName(name);
        pic->setGeometry(picture);
        pic->hide();
        platformImages.push_back(pic);
    }
    ImageKVC_h = new QLabel(Panel4);
    ImageKVC_h->setObjectName(QStringLiteral("ImageKVC_h"));
    ImageKVC_h->setGeometry(1, 1, 290, 200);
    ImageKVC_h->setPixmap(kvdesk::controllerPicture(ImageKVC_h->size()));
    ImageConn = new QLabel(Panel4);
    ImageConn->setObjectName(QStringLiteral("ImageConn"));
    ImageConn->setGeometry(1, 220, 290, 140);
    ImageConn->setPixmap(kvdesk::connectionPicture(ImageConn->size()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);

    kv::Dialogs &d = ctx_.dialogs;
    auto hook = [this, &d](QPushButton *b, void (DiagPage::*h)()) {
        kv::connectGuarded(b, &QPushButton::clicked, this, d, h);
    };
    hook(BtErrRead, &DiagPage::BtErrReadClick);
    hook(BtStep1, &DiagPage::BtStep1Click);
    hook(BtStep1Stop, &DiagPage::BtStep1StopClick);
    hook(BtStep2, &DiagPage::BtStep2Click);
    hook(BtStep2Stop, &DiagPage::BtStep2StopClick);
    hook(BtChangeID, &DiagPage::BtChangeIDClick);
    // Only the user's choices raise the change handlers, not the program's own selections.
    connect(DiagPfCb1, &QComboBox::activated, this, guardedSlot(d, [this] { DiagPfCb1Change(); }));
    connect(CbVSM_ID, &QComboBox::activated, this, guardedSlot(d, [this] { CbVSM_IDChange(); }));
    connect(CbVSM_NEW_ID, &QComboBox::activated, this, guardedSlot(d, [this] { CbVSM_NEW_IDChange(); }));
    connect(Timer1, &QTimer::timeout, this, guardedSlot(d, [this] { Timer1Timer(); }));
    connect(Timer2, &QTimer::timeout, this, guardedSlot(d, [this] { Timer2Timer(); }));
    auto dialChange = guardedSlot<int>(d, [this](int index) { ID0_PosDialChange(index); });
    ID0_PosDial->OnChange = [dialChange](TExtDial *, int index) { dialChange(index); };
    // The sheet tells that "[" and "]" turn the dial: they do wherever the focus is on the sheet.
    for (const auto &[key, steps] :
         {std::pair{Qt::Key_BracketLeft, -1}, std::pair{Qt::Key_BracketRight, 1}}) {
        auto *turn = new QShortcut(QKeySequence(key), TabSheet2);
        turn->setContext(Qt::WidgetWithChildrenShortcut);
        connect(turn, &QShortcut::activated, this, [this, steps = steps] {
            if (ID0_PosDial->isEnabled())
                ID0_PosDial->stepBy(steps);
        });
    }
}

void DiagPage::createIdCheckBoxes() {
    // Tab meets the boxes where the template stands: after the platform, before the checks, ID by ID.
    QWidget *before = IdCbSample;
    for (int i = 0; i < 31; ++i) {
        if (IdCheckBoxes[i])
            continue;
        auto *cb = new QCheckBox(QString::number(i), TabSheet2);
        cb->setObjectName(QStringLiteral("IdCheckBox%1").arg(i));
        cb->setFont(IdCbSample->font());
        cb->adjustSize();
        cb->resize(cb->width(), std::min(cb->height(), 19)); // rows stand 19 pixels apart
        cb->move(IdCbSample->x() + 60 * (i / 5), IdCbSample->y() + 19 * (i % 5));
        cb->setEnabled(false);
        cb->setChecked(false);
        cb->show();
        QWidget::setTabOrder(before, cb);
        before = cb;
        IdCheckBoxes[i] = cb;
    }
}

bool DiagPage::portOpen() const {
    return ctx_.port.isOpen();
}

// One job of the page, from its first exchange to its last: remote keys wait for its end, so that none
// leaves direct mode between its exchanges (a click between them may still start another job, which
// holds its own keys). A job cut short by handing the port to a sibling program says so once, in the
// message area, as the controller is not to blame.
class DiagPage::Job {
  public:
    explicit Job(DiagPage &page) : page_(page), hold_(page.ctx_.link.jobRunning()) { ++page_.jobs_; }
    ~Job() {
        // A job run inside another leaves the telling to the outer one.
        if (--page_.jobs_ == 0 && wasOpen_ && !page_.portOpen() && page_.ctx_.link.handedOver()) {
            QTextEdit *m = page_.ctx_.memo;
            memo::setStyle(m, Red, false);
            memo::addLine(m, diagtext::handedOver());
            memo::setColor(m, Black);
        }
    }
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

  private:
    DiagPage &page_;
    kv::ControllerLink::Hold hold_;
    bool wasOpen_ = page_.portOpen();
};

void DiagPage::enterDirectMode() {
    if (ctx_.link.DirectMode == 0)
        ctx_.link.SetDirectMode(true);
}

int DiagPage::readPosition(int id) {
    // A job run between two reads may have left direct mode: the module would not hear this one.
    enterDirectMode();
    return ctx_.link.ServoReadPosition(uint8_t(id));
}

// ---- error explanation ----

void DiagPage::BtErrReadClick() {
    if (!portOpen() || ctx_.link.refuseWhileBusy())
        return;
    const Job job(*this);
    kv::ControllerLink &link = ctx_.link;
    if (link.DirectMode == 1)
        link.SetDirectMode(false);

    std::array<uint8_t, 100> data{};
    data[0] = 2;
    bool answered = link.ControllerCommand(kv::CmdReadStatus, 1, 1, data);
    if (!answered) {
        data[0] = 1;
        answered = link.ControllerCommand(kv::CmdReadStatus, 1, 1, data);
    }
    if (!portOpen()) // closed meanwhile: there is nothing new to explain
        return;

    QTextEdit *m = ctx_.memo;
    const KvdeskTexts &t = ctx_.texts;
    memo::clear(m);
    if (!answered) {
        // The code held from before says nothing about the robot now.
        memo::setColor(m, Red);
        memo::append(m, diagtext::controllerNoAnswer(t));
        kv::ControllerLink::ProcessMessages();
        return;
    }
    memo::setColor(m, Black);
    memo::append(m, t.q("T104") + QStringLiteral("  "));
    memo::setColor(m, Red);

    const int code = link.state.ControllerErrorCode;
    const std::string ec = "EC" + std::to_string(code);
    auto remedy = [&](bool withText) {
        memo::setColor(m, Black);
        memo::append(m, QStringLiteral("\n") + t.q("T105") + QStringLiteral("  "));
        if (withText) {
            memo::setColor(m, Blue);
            memo::append(m, t.q(ec + "S"));
        }
    };
    switch (code) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
        memo::append(m, t.q(ec));
        remedy(true);
        break;
    case 3:
    case 4:
        memo::append(m, t.q(ec));
        break;
    case 9:
        memo::append(m, t.q(ec));
        remedy(false);
        break;
    case 10:
    case 11: {
        memo::append(m, t.q(ec) + QStringLiteral("\n"));
        memo::setColor(m, Black);
        memo::append(m, QStringLiteral("   ID : "));
        memo::setColor(m, Red);
        // Bit n of the big-endian mask in data bytes 2 to 5: the module with ID n failed.
        const uint32_t mask =
            uint32_t(data[2]) << 24 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 8 | data[5];
        QString ids;
        for (int id = 0; id < 32; ++id)
            if (mask & (1u << id))
                ids += QLatin1Char(' ') + QString::number(id);
        memo::append(m, ids);
        remedy(true);
        break;
    }
    case 255:
        memo::clear(m);
        memo::setColor(m, Red);
        memo::append(m, t.q("EC255"));
        break;
    default:
        break;
    }
    kv::ControllerLink::ProcessMessages();
}

// ---- platform ----

void DiagPage::HidePlatformImages() {
    ImageLogo->hide();
    for (QWidget *p : platformImages)
        p->hide();
}

void DiagPage::selectPlatform(uint8_t code) {
    const int index = kv::PlatformIndex(code);
    DiagPfCb1->setPlaceholderText(index < kv::PlatformCount ? QString() : diagtext::unknownPlatform(code));
    DiagPfCb1->setCurrentIndex(index < kv::PlatformCount ? index : -1);
}

void DiagPage::DiagPfCb1Change() {
    HidePlatformImages();
    kv::ControllerLink::ProcessMessages();
    const int index = DiagPfCb1->currentIndex();
    // No selection (a controller platform missing from the table) is treated as code 0.
    const uint8_t code = index >= 0 && index < kv::PlatformCount ? kv::PlatformCodeAt(index) : 0;
    const QString picture = platformImageName(code);
    QWidget *shown = picture.isEmpty() ? nullptr : Panel4->findChild<QWidget *>(picture);
    if (code == 0 || !shown) {
        ImageLogo->show();
        memo::clear(ctx_.memo);
        const bool all = code != 0; // codes 4 to 7
        for (QCheckBox *cb : IdCheckBoxes)
            if (cb)
                cb->setChecked(all);
    } else {
        shown->show();
        shown->raise();
        for (int id = 0; id < 31; ++id)
            if (IdCheckBoxes[id])
                IdCheckBoxes[id]->setChecked(kv::PlatformHasServo(code, id) == 1);
    }
    for (QCheckBox *cb : IdCheckBoxes)
        if (cb)
            cb->setEnabled(true);
}

// ---- connection check ----

void DiagPage::BtStep1Click() {
    if (!portOpen())
        return;
    BtStep1->setEnabled(false);
    BtStep1->setText(ctx_.texts.q("T98"));
    Timer2->stop();
    ctx_.st.MissingCountKnown = false; // nothing to sum up before this check's first pass
    if (BtStep2->text() != ctx_.texts.q("T67"))
        BtStep2StopClick();
    BtStep1Stop->setEnabled(true);
    BtErrRead->setEnabled(false);
    Timer2->start();
    kv::ControllerLink::ProcessMessages();
}

void DiagPage::BtStep1StopClick() {
    Timer2->stop();
    BtStep1->setText(ctx_.texts.q("T97"));
    BtErrRead->setEnabled(true);
    BtStep1Stop->setEnabled(false);
    BtStep1->setEnabled(true);
    kv::ControllerLink::ProcessMessages();
    kv::ControllerLink::Delay(100);
}

void DiagPage::Timer2Timer() {
    // Closed port or another exchange waiting: try again at the next tick.
    if (!portOpen() || ctx_.link.busy())
        return;
    const Job job(*this);
    Timer2->stop();
    enterDirectMode();

    QTextEdit *m = ctx_.memo;
    const KvdeskTexts &t = ctx_.texts;
    ToolState &st = ctx_.st;
    memo::clear(m);
    memo::setColor(m, Black);
    if (nextTickedId(-1) < 0) {
        // Nothing to read, so nothing to report: no module is missing, but none was recognised either.
        st.MissingCountKnown = false;
        memo::append(m, diagtext::noIdTicked());
    } else if (st.MissingCountKnown && st.MissingCount > 0) {
        // The first pass of a check has no pass before it to sum up: it shows only what it reads.
        memo::setBold(m, true);
        memo::append(m, t.q("T82") + QLatin1Char(' '));
        memo::setColor(m, Red);
        memo::append(m, QString::number(st.MissingCount));
        memo::setColor(m, Black);
        memo::append(m, QLatin1Char(' ') + t.q("T83") + QLatin1Char('\n'));
        memo::setBold(m, false);
        memo::addLine(m, t.q("T84"));
    } else if (st.MissingCountKnown) {
        memo::setBold(m, true);
        memo::addLine(m, t.q("T85"));
        memo::setBold(m, false);
        memo::addLine(m, t.q("T86"));
        BtStep2->setEnabled(true);
    }

    st.MissingCount = 0;
    bool whole = true, readAny = false;
    for (int id = 0; id <= 30; ++id) {
        if (!IdCheckBoxes[id] || !IdCheckBoxes[id]->isChecked())
            continue;
        st.ServoPositions[id] = readPosition(id);
        if (!portOpen()) { // closed during the pass: this module and those left are not missing
            whole = false;
            break;
        }
        readAny = true;
        if (st.ServoPositions[id] == kv::ServoSilent) {
            memo::setStyle(m, Red, true);
            ++st.MissingCount;
        } else {
            memo::setStyle(m, Blue, false);
        }
        memo::append(m, QLatin1Char(' ') + QString::number(id));
        memo::setColor(m, Black);
        kv::ControllerLink::ProcessMessages();
    }
    st.MissingCountKnown = whole && readAny;

    if (BtStep1->text() == t.q("T97"))
        Timer2->stop();
    else if (BtStep1->text() == t.q("T98"))
        Timer2->start();
}

// ---- assembly check ----

QString DiagPage::step2RunningCaption(int id) const {
    return ctx_.texts.q("T101") + QString::number(id) + ctx_.texts.q("T102");
}

int DiagPage::nextTickedId(int after) const {
    for (int id = after + 1; id <= 30; ++id)
        if (IdCheckBoxes[id] && IdCheckBoxes[id]->isChecked())
            return id;
    return -1;
}

void DiagPage::BtStep2Click() {
    if (!portOpen() || ctx_.link.refuseWhileBusy())
        return;
    ToolState &st = ctx_.st;
    const KvdeskTexts &t = ctx_.texts;
    st.WiggleIndex = 0;
    BtStep2Stop->setEnabled(true);
    Timer1->stop();
    kv::ControllerLink::ProcessMessages();
    if (BtStep1->text() == t.q("T98"))
        BtStep1StopClick();
    st.AssemblyFirstTick = 1;
    st.AssemblyPrevId = st.AssemblyId;

    if (BtStep2->text() == t.q("T67")) {
        const int first = nextTickedId(-1);
        if (first < 0) {
            // Nothing ticked: there is no module to test, so the check does not start.
            BtStep2Stop->setEnabled(false);
            memo::clear(ctx_.memo);
            memo::append(ctx_.memo, diagtext::noIdTicked());
            return;
        }
        st.ServoPositions.fill(0);
        st.AssemblyId = first;
    } else {
        const int next = nextTickedId(st.AssemblyId);
        {
            const Job job(*this);
            ctx_.link.ServoSetPassive(uint8_t(st.AssemblyPrevId));
            ctx_.link.ServoWriteIo(uint8_t(st.AssemblyPrevId), 0);
        }
        if (next < 0) {
            st.AssemblyId = 0;
            BtStep2->setText(t.q("T67"));
            BtStep2Stop->setEnabled(false);
            memo::clear(ctx_.memo);
            memo::addLine(ctx_.memo, t.q("T87"));
            return;
        }
        st.AssemblyId = next;
    }
    BtStep2->setText(step2RunningCaption(st.AssemblyId));
    Timer1->start();
}

void DiagPage::BtStep2StopClick() {
    Timer1->stop();
    ctx_.st.AssemblyId = 0;
    BtStep2->setText(ctx_.texts.q("T67"));
    BtErrRead->setEnabled(true);
    BtStep2Stop->setEnabled(false);
    kv::ControllerLink::ProcessMessages();
    kv::ControllerLink::Delay(100);
}

void DiagPage::writeAssemblyLines(int id) {
    QTextEdit *m = ctx_.memo;
    const KvdeskTexts &t = ctx_.texts;
    memo::setColor(m, Black);
    memo::append(m, t.q("T90") + QStringLiteral(" [ "));
    memo::setColor(m, Red);
    memo::append(m, QString::number(id));
    memo::setColor(m, Black);
    memo::append(m, QStringLiteral(" ]") + t.q("T91"));
    memo::addLine(m, t.q("T92"));
    memo::addLine(m, QStringLiteral("  ID [ "));
    memo::setColor(m, Red);
    memo::append(m, QString::number(id));
    memo::setColor(m, Black);
    memo::append(m, t.q("T93") + QLatin1Char(' ') + QString::number(ctx_.st.ServoPositions[id]) +
                        QLatin1Char(' '));
}

void DiagPage::Timer1Timer() {
    // Closed port or another exchange waiting: try again at the next tick.
    if (!portOpen() || ctx_.link.busy())
        return;
    ToolState &st = ctx_.st;
    const KvdeskTexts &t = ctx_.texts;
    QTextEdit *m = ctx_.memo;
    // The tick holds to the ID it started with, whatever clicks arrive while it waits.
    const int id = std::clamp(st.AssemblyId, 0, 30);
    // A click while the tick let events run stopped the check or moved it on: that click owns the timer now.
    auto overtaken = [&] {
        return BtStep2->text() == t.q("T67") || st.AssemblyId != id || st.AssemblyFirstTick == 1;
    };
    Timer1->stop();
    const Job job(*this);
    enterDirectMode();

    if (st.AssemblyFirstTick == 1) {
        st.AssemblyFirstTick = 0;
        memo::clear(m);
        bool answered = false;
        for (int attempt = 0; attempt < 3 && !answered && portOpen(); ++attempt) {
            kv::ControllerLink::ProcessMessages();
            kv::ControllerLink::Delay(100);
            st.ServoPositions[id] = readPosition(id);
            answered = st.ServoPositions[id] != kv::ServoSilent;
        }
        if (overtaken())
            return;
        if (!portOpen()) {
            // Closed during the reads: the module is not to blame. The check goes on, from its first
            // tick, once the port is open again.
            st.AssemblyFirstTick = 1;
            Timer1->start();
            return;
        }
        if (!answered) {
            ctx_.dialogs.showMessage(QStringLiteral("vSM[ ") + QString::number(id) + t.q("T88"));
            return;
        }
        writeAssemblyLines(id);
    }

    if (memo::lineCount(m) > 5) {
        memo::clear(m);
        writeAssemblyLines(id);
        kv::ControllerLink::ProcessMessages();
        if (overtaken())
            return;
    }

    if (IdCheckBoxes[id] && IdCheckBoxes[id]->isChecked()) {
        ctx_.link.ServoWriteIo(uint8_t(id), st.IoCycle);
        st.IoCycle = uint8_t((st.IoCycle + 1) % 4);
        // A module resting near an end of its range is not sent past it.
        auto target = [&] {
            return std::clamp(st.ServoPositions[id] + WiggleOffsets[size_t(st.WiggleIndex)], 0, 254);
        };
        ctx_.link.ServoMove(uint8_t(id), uint8_t(target()), 3);
        st.WiggleIndex = (st.WiggleIndex + 1) % 12;
        memo::append(m, QString::number(target()) + QLatin1Char(' '));
    }

    if (BtStep2->text() != t.q("T67"))
        Timer1->start();
}

// ---- ID change and dial ----

void DiagPage::BtChangeIDClick() {
    if (!portOpen() || CbVSM_NEW_ID->currentText().isEmpty())
        return;
    // Without a current ID there is no module to address.
    const int current = CbVSM_ID->currentIndex();
    if (current < 0 || ctx_.link.refuseWhileBusy())
        return;
    const Job job(*this);
    const int newId = CbVSM_NEW_ID->currentIndex();
    // Two modules on one ID could no longer be told apart: asked first when the new ID answers already.
    if (newId != current && readPosition(newId) != kv::ServoSilent &&
        ctx_.dialogs.ask(diagtext::idTaken(newId), false) != kv::Dialogs::Yes)
        return;
    if (!portOpen() || ctx_.link.refuseWhileBusy()) // the question let other events run
        return;
    enterDirectMode(); // a job run meanwhile may have left it
    uint8_t reply[2] = {};
    const bool answered =
        ctx_.link.ServoRequest(uint8_t(0xE0 + current), 0x0C, uint8_t(newId), uint8_t(newId), reply);
    if (!answered && !portOpen()) // closed under the request: the module is not to blame
        return;
    QTextEdit *m = ctx_.memo;
    memo::clear(m);
    if (answered) {
        memo::setColor(m, Blue);
        memo::append(m, ctx_.texts.q("T106"));
    } else {
        memo::setColor(m, Red);
        memo::append(m, diagtext::idChangeNoAnswer());
    }
    memo::setColor(m, Black);
    memo::append(m, QStringLiteral(" : "));
    memo::setColor(m, Red);
    memo::append(m, QString::number(current) + QStringLiteral(" -> ") + QString::number(newId));
    if (!answered)
        return;
    {
        const QSignalBlocker quiet(CbVSM_ID);
        CbVSM_ID->setCurrentIndex(reply[0]);
    }
    vSMIDLabel->setText(QStringLiteral("ID[%1] :").arg(reply[0]));
}

void DiagPage::forgetDialBounds() {
    ctx_.st.DialBoundsKnown = 0;
    ID0_PosDial->setBounds(dialMin_, dialMax_);
}

void DiagPage::CbVSM_IDChange() {
    // Another module: the last one's bounds are not its own.
    forgetDialBounds();
    vSMIDLabel->setText(QStringLiteral("ID[%1] :").arg(CbVSM_ID->currentIndex()));
}

void DiagPage::CbVSM_NEW_IDChange() {
    CbVSM_IDChange();
}

void DiagPage::ID0_PosDialChange(int) {
    if (!portOpen())
        return;
    const int current = CbVSM_ID->currentIndex();
    if (current < 0 || ctx_.link.refuseWhileBusy())
        return;
    const Job job(*this);
    enterDirectMode();
    ToolState &st = ctx_.st;
    if (st.DialBoundsKnown == 0) {
        uint8_t min = 0, max = 0;
        if (ctx_.link.ServoReadBounds(uint8_t(current), min, max) && max != 255 && min <= max) {
            st.DialBoundsKnown = 1;
            // The dial's travel becomes the module's range; a position outside it moves to its edge.
            ID0_PosDial->setBounds(min, max);
        }
    }
    // The position after the bounds, not Index: the bounds may have moved it.
    const int position = ID0_PosDial->Position();
    if (position >= ID0_PosDial->MinPos() && position <= ID0_PosDial->MaxPos()) {
        enterDirectMode(); // a job run between the bounds' read and this move may have left it
        ctx_.link.ServoMove(uint8_t(current), uint8_t(position), 2);
    }
    ID0_PosLabel->setText(QString::number(position));
}
