#include "zeropage.h"

#include "langtexts.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/convert.h"
#include "core/inifile.h"
#include "link/controllerlink.h"
#include "link/serialport.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/programfiles.h"
#include "ui/readrefusal.h"
#include "ui/refuse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace {

const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Aqua(0, 255, 255);

QString idKey(int id) {
    return QStringLiteral("ID%1").arg(id);
}

// A zero point as the controller and the file hold it: a whole number one byte holds. Anything else is
// none, never cut to a byte: a typo must not move a module's zero point far away.
std::optional<uint8_t> zeroPointOf(std::string_view text) {
    const std::optional<int32_t> v = kv::tryStrToInt(text);
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return static_cast<uint8_t>(*v);
}

std::optional<uint8_t> zeroPointOf(const QString &text) {
    return zeroPointOf(kv::toCp949(text));
}

const QString DataInvalid = QStringLiteral("Zero Point data invalid");

// The refusal of such a value in the edit of a module: the page's own message, then which and why.
QString invalidModuleText(int id, const QString &text) {
    return DataInvalid + QLatin1Char('\n') + kv::MsgQ(kv::Msg::ZeroNotAByteId, {QString::number(id), text});
}

std::string localPath(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

using kv::guardedSlot;

} // namespace

ZpUpDown::ZpUpDown(QWidget *parent) : QWidget(parent) {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("Up"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("Down"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up_, down_}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] {
        setPosition(position_ + 1);
        emit Click();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        setPosition(position_ - 1);
        emit Click();
    });
}

void ZpUpDown::setPosition(int p) {
    position_ = std::clamp(p, Min, Max);
}

ZeroPointPage::ZeroPointPage(const PageContext &ctx, QWidget *ZeropointTs) : QObject(ZeropointTs), ctx_(ctx) {
    setObjectName(QStringLiteral("ZeroPointPage"));
    ZpGB = new QGroupBox(QString::fromUtf8("영점 데이터"), ZeropointTs);
    ZpGB->setObjectName(QStringLiteral("ZpGB"));
    ZpGB->setGeometry(8, 8, 600, 196);

    ZpEditSample = new QLineEdit(ZpGB);
    ZpEditSample->setObjectName(QStringLiteral("ZpEditSample"));
    ZpEditSample->setGeometry(9, 40, 30, 21);
    ZpEditSample->hide();

    for (int n = 0; n < 31; ++n) {
        const int col = n < 16 ? n : n - 16;
        const int top = n < 16 ? 40 : 128;
        auto *label = new QLabel(QString::number(n), ZpGB);
        label->setObjectName(QStringLiteral("ZpIdLabel%1").arg(n));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setGeometry(9 + 37 * col, top - 18, 30, 16);

        auto *ud = new ZpUpDown(ZpGB);
        ud->setObjectName(QStringLiteral("UpDown%1").arg(n));
        ud->setGeometry(9 + 37 * col, n < 16 ? 64 : 152, 30, 29);
        UpDowns[n] = ud;
        connect(ud, &ZpUpDown::Click, this, guardedSlot(ctx_.dialogs, [this, n] { UpDownClick(n); }));
    }

    auto makeButton = [](QWidget *parent, const char *name, const char *caption, QRect geo) {
        auto *b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geo);
        return b;
    };
    BtZpRead = makeButton(ZeropointTs, "BtZpRead", "영점 읽기", QRect(624, 16, 140, 32));
    BtZpWrite = makeButton(ZeropointTs, "BtZpWrite", "영점 쓰기", QRect(624, 56, 140, 32));
    BtSetDefault = makeButton(ZeropointTs, "BtSetDefault", "기본 영점", QRect(624, 96, 140, 32));
    BitBtn1 = makeButton(ZeropointTs, "BitBtn1", "기본 자세 확인", QRect(624, 136, 140, 32));
    Panel2 = new QWidget(ZeropointTs);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(8, 212, 600, 44);
    BtLoadFile = makeButton(Panel2, "BtLoadFile", "파일 읽기", QRect(0, 6, 140, 32));
    BtSaveFile = makeButton(Panel2, "BtSaveFile", "파일 저장", QRect(148, 6, 140, 32));

    auto hook = [this](QPushButton *b, void (ZeroPointPage::*h)()) {
        kv::connectGuarded(b, &QPushButton::clicked, this, ctx_.dialogs, h);
    };
    hook(BtZpRead, &ZeroPointPage::BtZpReadClick);
    hook(BtZpWrite, &ZeroPointPage::BtZpWriteClick);
    hook(BtSetDefault, &ZeroPointPage::BtSetDefaultClick);
    hook(BitBtn1, &ZeroPointPage::BitBtn1Click);
    hook(BtLoadFile, &ZeroPointPage::BtLoadFileClick);
    hook(BtSaveFile, &ZeroPointPage::BtSaveFileClick);
}

void ZeroPointPage::createZeroPointEdits() {
    // Tab meets the edits where the template stands, in the group's place before the page's buttons.
    QWidget *before = ZpEditSample;
    for (int i = 0; i < 31; ++i) {
        if (ZeroPointEdits[i])
            continue;
        ctx_.link.state.ControllerZeroPoints[i] = 0;
        auto *e = new QLineEdit(ZpGB);
        e->setObjectName(QStringLiteral("ZeroPointEdit%1").arg(i));
        e->setFrame(false);
        const int col = i < 16 ? i : i - 16;
        e->setGeometry(9 + 37 * col, i < 16 ? 40 : 128, 30, 21);
        e->setFont(ZpEditSample->font());
        ZeroPointEdits[i] = e;
        setEditColour(i, White);
        guardInput(e);
        e->installEventFilter(this);
        QWidget::setTabOrder(before, e);
        before = e;
        e->show();
    }
}

bool ZeroPointPage::eventFilter(QObject *watched, QEvent *event) {
    // Up and Down in an edit are its up-down's arrows, which never take the focus themselves.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        for (int id = 0; id < 31; ++id)
            if (watched == ZeroPointEdits[id] && (key == Qt::Key_Up || key == Qt::Key_Down)) {
                (key == Qt::Key_Up ? UpDowns[id]->upButton() : UpDowns[id]->downButton())->click();
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

void ZeroPointPage::setDefaultUpDowns() {
    for (int i = 0; i < 31; ++i)
        UpDowns[i]->setPosition(DefaultZeroPoints[i]);
}

void ZeroPointPage::showZeroPoint(int id, uint8_t value, bool setUpDown) {
    if (id < 0 || id > 30 || !ZeroPointEdits[id])
        return;
    ZeroPointEdits[id]->setText(QString::number(value));
    setEditColour(id, White);
    if (setUpDown)
        UpDowns[id]->setPosition(value);
}

void ZeroPointPage::setEditColour(int id, const QColor &c) {
    QLineEdit *e = ZeroPointEdits[id];
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

void ZeroPointPage::colourAgainstController(int id, int value) {
    const uint8_t z = ctx_.link.state.ControllerZeroPoints[id];
    if (z == 0)
        return;
    setEditColour(id, value > z ? Red : value < z ? Aqua : White);
}

bool ZeroPointPage::mayStartExchange() {
    if (!ctx_.port.isOpen()) {
        ctx_.dialogs.showMessage(QStringLiteral("KVC port is not opened."));
        return false;
    }
    return !ctx_.link.refuseWhileBusy();
}

// Zero points are stored as code page 949 text, one per line of the file: a character that code page
// cannot hold is refused as it is typed, and a paste keeps only its first line, as a one-line edit does.
void ZeroPointPage::guardInput(QLineEdit *e) {
    kv::keepFirstLine(e);
    kv::guardCodePage(e, ctx_.dialogs, kv::MsgQ(kv::Msg::ZeroCharacter));
}

void ZeroPointPage::UpDownClick(int id) {
    const int p = UpDowns[id]->position();
    ZeroPointEdits[id]->setText(QString::number(p));
    colourAgainstController(id, p);
    if (ctx_.link.state.ControllerZeroPoints[id] != 0)
        kv::ControllerLink::ProcessMessages();
}

void ZeroPointPage::BtSetDefaultClick() {
    for (int id = 0; id < 31; ++id) {
        const int v = DefaultZeroPoints[id];
        colourAgainstController(id, v);
        ZeroPointEdits[id]->setText(QString::number(v));
        UpDowns[id]->setPosition(v);
    }
}

void ZeroPointPage::BtZpReadClick() {
    if (!mayStartExchange())
        return;
    ctx_.link.SetDirectMode(false);
    // The edits keep what they hold until the controller answers: a failed read takes nothing from them.
    std::array<uint8_t, 256> data{};
    data[0] = 1;
    // An accepted reply fills the edits, the up-downs and the controller values (showZeroPoint).
    if (!ctx_.link.ControllerCommand(kv::CmdReadZeroPoints, 1, 1, data))
        showFailure(QStringLiteral("Zero Point reading failed"));
}

void ZeroPointPage::showFailure(const QString &text) {
    // A failure the user caused by closing the port is no news to them; a port handed to a sibling
    // program is not the controller's fault, nor is a device gone, whose loss the message area has told.
    if (ctx_.link.handedOver())
        ctx_.dialogs.showMessage(kv::MsgQ(kv::Msg::HandedOverJob));
    else if (!ctx_.link.closedOnRequest() && ctx_.port.isOpen())
        ctx_.dialogs.showMessage(text);
}

void ZeroPointPage::BtZpWriteClick() {
    if (!mayStartExchange())
        return;

    // Every edit is checked before anything goes out, the frame that leaves direct mode included.
    std::array<uint8_t, 31> value{};
    bool full = true;
    for (int id = 0; id < 31; ++id) {
        const QString text = ZeroPointEdits[id]->text();
        if (text.isEmpty()) {
            if (id < 16) {
                ctx_.dialogs.showMessage(DataInvalid);
                return;
            }
            full = false;
            continue;
        }
        const std::optional<uint8_t> v = zeroPointOf(text);
        if (!v) {
            ctx_.dialogs.showMessage(invalidModuleText(id, text));
            return;
        }
        value[id] = *v;
    }
    ctx_.link.SetDirectMode(false);

    auto send = [this, &value](uint8_t count) {
        std::array<uint8_t, 256> data{};
        std::copy_n(value.begin(), count, data.begin());
        return ctx_.link.ControllerCommand(kv::CmdWriteZeroPoints, 1, count, data);
    };
    int n = 0;
    if (full && send(31))
        n = 31;
    else if (send(16))
        n = 16;

    if (n > 0) {
        ctx_.dialogs.showMessage(QStringLiteral("Zero Point writing successful!"));
        for (int id = 0; id < n; ++id) {
            ctx_.link.state.ControllerZeroPoints[id] = value[id];
            setEditColour(id, White);
            UpDowns[id]->setPosition(value[id]);
        }
    } else {
        showFailure(QStringLiteral("Zero Point writing failed."));
    }
    kv::ControllerLink::ProcessMessages();
    kv::ControllerLink::Delay(50);
}

void ZeroPointPage::BitBtn1Click() {
    ctx_.link.SendRemoteKeyRaw(4); // during an exchange it waits for the exchange's end
}

void ZeroPointPage::BtLoadFileClick() {
    // Any name typed is taken: one without extension is completed below, a missing file is refused.
    QString name =
        ctx_.dialogs.openFile(QString(), QStringLiteral("ZeroFiles[*.INI] (*INI *ini)"), kv::OpenName::Any);
    if (name.isEmpty())
        return;
    // From the first use on, a name typed without extension means the ".INI" file.
    if (openDefaultExt_ && QFileInfo(name).suffix().isEmpty() && !QFileInfo::exists(name)) {
        if (!QFileInfo::exists(name + QStringLiteral(".INI")) &&
            QFileInfo::exists(name + QStringLiteral(".ini")))
            name += QStringLiteral(".ini");
        else
            name += QStringLiteral(".INI");
    }
    openDefaultExt_ = true;

    const std::optional<std::array<uint8_t, 31>> loaded = readZeroPointFile(name);
    if (!loaded)
        return;
    for (int id = 0; id < 31; ++id) {
        const int v = (*loaded)[id];
        // Against the number shown before; an empty edit, or text that is no number, has none.
        const std::optional<int32_t> old = kv::tryStrToInt(kv::toCp949(ZeroPointEdits[id]->text()));
        setEditColour(id, !old || *old == v ? White : *old < v ? Red : Aqua);
        ZeroPointEdits[id]->setText(QString::number(v));
        UpDowns[id]->setPosition(v);
    }
}

std::optional<std::array<uint8_t, 31>> ZeroPointPage::readZeroPointFile(const QString &name) {
    auto refuse = [&](const QString &why) {
        QString text = kv::fromCp949(ctx_.texts.readFailure()) + QLatin1Char('\n') + name;
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        ctx_.dialogs.showMessage(text);
        return std::nullopt;
    };
    const kv::IniFile ini(localPath(name));
    // Missing, not read (too large, a failed read, text the reader cannot take) or no zero-point file:
    // nothing to load, and nothing is guessed.
    if (!ini.wasRead())
        return refuse(kv::readErrorText(ini.readError(), name));
    if (!ini.sectionExists("LINK"))
        return refuse(kv::MsgQ(kv::Msg::ZeroNoLink));
    std::array<uint8_t, 31> loaded{};
    for (int n = 0; n < 31; ++n) {
        const std::string key = idKey(n).toStdString();
        // A missing key is the format's default.
        const std::string text = ini.readString("LINK", key, "127");
        const std::optional<uint8_t> v = zeroPointOf(text);
        if (!v)
            return refuse(kv::MsgQ(kv::Msg::ZeroNotAByteKey, {idKey(n), kv::fromCp949(text)}));
        loaded[n] = *v;
    }
    return loaded;
}

void ZeroPointPage::BtSaveFileClick() {
    // What the file could not give back to the page is never written.
    for (int n = 0; n < 31; ++n) {
        const QString t = ZeroPointEdits[n]->text();
        if (!t.isEmpty() && !zeroPointOf(t)) {
            ctx_.dialogs.showMessage(invalidModuleText(n, t));
            return;
        }
    }
    const QString chosen =
        ctx_.dialogs.saveFile(QString(), QString(), QStringLiteral("Zero File (*.INI) (*INI *ini)"));
    if (chosen.isEmpty())
        return;
    // An existing INI file chosen in another letter case is written itself, so a later load finds the values.
    const QFileInfo fi(chosen);
    const QString path = fi.isFile() && fi.suffix().compare(QStringLiteral("INI"), Qt::CaseInsensitive) == 0
                             ? chosen
                             : kv::withIniExtension(chosen);

    kv::IniFile ini(localPath(path));
    ini.beginBatch();
    for (int n = 0; n < 31; ++n) {
        const QString t = ZeroPointEdits[n]->text();
        ini.writeString("LINK", idKey(n).toStdString(), t.isEmpty() ? std::string("127") : kv::toCp949(t));
    }
    ini.endBatch();
}
