/*
 * Builds the remote-control panel: a picture of the remote, 21 key buttons placed by a table on
 * top of it, the "*" and "#" modifier buttons, a key list with a code edit, and a send button. A
 * key button sends its key's code combined with the modifier held in st.RemoconShift. The modifier
 * buttons change that shared value and restyle every button to show it. The list and the edit send
 * a typed code without the modifier. Every handler is wrapped by guardedSlot with the context's
 * dialogs.
 */
#include "remotepanel.h"

#include "ui/widgets.h"

#include "pictures.h"
#include "toolstate.h"

#include "core/addedtexts.h"
#include "link/controllerlink.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/textfit.h"
#include "ui/typednumber.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Object name and top-left corner of one key button, in the panel's coordinates.
struct KeyPlace {
    const char *name;
    int left, top;
};

// Code order (index = code - 1), positions inside the panel.
constexpr KeyPlace KeyPlaces[kv::RemoteKeyCount] = {
    {"IrBtn_A", 24, 40},   {"IrBtn_B", 96, 40},  {"IrBtn_LR", 26, 67},  {"IrBtn_U", 60, 59},
    {"IrBtn_RR", 94, 67},  {"IrBtn_L", 16, 96},  {"IrBtn_C", 60, 96},   {"IrBtn_R", 105, 96},
    {"IrBtn_LA", 26, 124}, {"IrBtn_D", 60, 132}, {"IrBtn_RA", 94, 124}, {"IrBtn_1", 28, 167},
    {"IrBtn_2", 60, 167},  {"IrBtn_3", 92, 167}, {"IrBtn_4", 28, 194},  {"IrBtn_5", 60, 194},
    {"IrBtn_6", 92, 194},  {"IrBtn_7", 28, 221}, {"IrBtn_8", 60, 221},  {"IrBtn_9", 92, 221},
    {"IrBtn_0", 60, 248},
};
// Size of every key button, the "*" and "#" buttons included.
constexpr int KeyW = 25, KeyH = 17;

// Caption colours: Blue marks "*" and the keys while it is in force, Red marks "#", Black means no
// modifier.
const QColor Black(0, 0, 0), Blue(0, 0, 255), Red(255, 0, 0);

using kv::make;

// Changes only the weight, slant and caption colour, keeping the rest of the button's font and
// palette.
void setLook(QPushButton *b, bool bold, bool italic, const QColor &caption) {
    QFont f = b->font();
    f.setBold(bold);
    f.setItalic(italic);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, caption);
    b->setPalette(p);
}

} // namespace

RemotePanel::RemotePanel(const PageContext &ctx, QWidget *RemoconPanel) : QObject(RemoconPanel), ctx_(ctx) {
    // Connects a button's click to a member handler through guardedSlot, so the handler's errors
    // are reported through ctx_.dialogs.
    auto on = [this](QPushButton *b, void (RemotePanel::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                kv::guardedSlot(ctx_.dialogs, [this, handler] { (this->*handler)(); }));
    };

    LabelRemocon = make<QLabel>(RemoconPanel, "LabelRemocon", 4, 2, 136, 16);
    LabelRemocon->setAlignment(Qt::AlignCenter);
    LabelRemocon->setText(QString::fromUtf8("리모컨"));

    // Made before the buttons so that they lie on top of it.
    ImageRemocon = make<QLabel>(RemoconPanel, "ImageRemocon", 4, 19, 136, 274);
    ImageRemocon->setPixmap(kvdesk::remotePicture());

    // In the same order as KeyPlaces and RemoteKeyLabels: index i ties a button's place, caption
    // and handler to one key, so reordering one of the three tables alone makes a button send
    // another key.
    static constexpr void (RemotePanel::*KeyHandlers[kv::RemoteKeyCount])() = {
        &RemotePanel::IrBtn_AClick, &RemotePanel::IrBtn_BClick,  &RemotePanel::IrBtn_LRClick,
        &RemotePanel::IrBtn_UClick, &RemotePanel::IrBtn_RRClick, &RemotePanel::IrBtn_LClick,
        &RemotePanel::IrBtn_CClick, &RemotePanel::IrBtn_RClick,  &RemotePanel::IrBtn_LAClick,
        &RemotePanel::IrBtn_DClick, &RemotePanel::IrBtn_RAClick, &RemotePanel::IrBtn_1Click,
        &RemotePanel::IrBtn_2Click, &RemotePanel::IrBtn_3Click,  &RemotePanel::IrBtn_4Click,
        &RemotePanel::IrBtn_5Click, &RemotePanel::IrBtn_6Click,  &RemotePanel::IrBtn_7Click,
        &RemotePanel::IrBtn_8Click, &RemotePanel::IrBtn_9Click,  &RemotePanel::IrBtn_0Click,
    };
    for (int i = 0; i < kv::RemoteKeyCount; ++i) {
        const KeyPlace &k = KeyPlaces[i];
        QPushButton *b = make<QPushButton>(RemoconPanel, k.name, k.left, k.top, KeyW, KeyH);
        const std::string_view label = kv::RemoteKeyLabels[static_cast<size_t>(i)];
        b->setText(QString::fromLatin1(label.data(), qsizetype(label.size())));
        // Kept so that showShift can restyle every key.
        IrBtn[static_cast<size_t>(i)] = b;
        on(b, KeyHandlers[i]);
    }
    IrBtn_STAR = make<QPushButton>(RemoconPanel, "IrBtn_STAR", 28, 248, KeyW, KeyH);
    IrBtn_STAR->setText("*");
    on(IrBtn_STAR, &RemotePanel::IrBtn_STARClick);
    IrBtn_SHARP = make<QPushButton>(RemoconPanel, "IrBtn_SHARP", 92, 248, KeyW, KeyH);
    IrBtn_SHARP->setText("#");
    on(IrBtn_SHARP, &RemotePanel::IrBtn_SHARPClick);
    QWidget::setTabOrder(IrBtn_STAR, IrBtn.back()); // the bottom row reads "*", "0", "#"
    // While a shift is on the keys show in italics, the shift keys in bold italics: room for those too.
    for (QPushButton *b : IrBtn)
        kv::alsoLooks(b, {{.italic = true}});
    for (QPushButton *b : {IrBtn_STAR, IrBtn_SHARP})
        kv::alsoLooks(b, {{.bold = true, .italic = true}});
    // Applies the modifier already in st.RemoconShift, so the buttons start out matching it.
    showShift();

    ButtonListCb = make<QComboBox>(RemoconPanel, "ButtonListCb", 5, 297, 104, 21);
    // Item n (from 0) stands for code n + 1, as ButtonListCbChange shows.
    for (std::string_view n : kv::RemoteKeyNames)
        ButtonListCb->addItem(QString::fromLatin1(n.data(), qsizetype(n.size())));
    // The user's choice only: the start-up selection of "BTN_C" must not count as one.
    connect(ButtonListCb, &QComboBox::activated, this,
            kv::guardedSlot(ctx_.dialogs, [this] { ButtonListCbChange(); }));
    ButtonListEdit = make<QLineEdit>(RemoconPanel, "ButtonListEdit", 112, 297, 28, 21);
    ButtonListEdit->setText("7"); // agrees with the start-up selection "BTN_C"

    BtSend = make<QPushButton>(RemoconPanel, "BtSend", 5, 323, 136, 38);
    BtSend->setText(QString::fromUtf8("보내기"));
    BtSend->setEnabled(false); // enabled once the controller's status has been read
    on(BtSend, &RemotePanel::BtSendClick);
}

void RemotePanel::showShift() {
    // A modifier button is bold italic only while it is itself in force, and it keeps its own
    // colour otherwise. The keys are italic while any modifier is on. With "#" in force: "#" is
    // bold italic red, "*" is plain blue, and the keys are italic red.
    const int32_t s = ctx_.st.RemoconShift;
    setLook(IrBtn_STAR, s == kv::RemoconStar, s == kv::RemoconStar, Blue);
    setLook(IrBtn_SHARP, s == kv::RemoconSharp, s == kv::RemoconSharp, Red);
    const QColor caption = s == kv::RemoconStar ? Blue : s == kv::RemoconSharp ? Red : Black;
    for (QPushButton *b : IrBtn)
        setLook(b, false, s != kv::RemoconNone, caption);
}

void RemotePanel::keyClick(kv::RemoteKey key) {
    // The code sent depends on both the key and the modifier in force; the modifier is not changed
    // here.
    ctx_.link.SendRemoteKey(kv::RemoteKeyCode(key, ctx_.st.RemoconShift));
}

void RemotePanel::modifierClick(int32_t pressed) {
    // RemoconShiftAfter decides the new modifier from the current one and the button pressed; the
    // buttons are restyled to match.
    ctx_.st.RemoconShift = kv::RemoconShiftAfter(ctx_.st.RemoconShift, pressed);
    showShift();
}

void RemotePanel::IrBtn_AClick() {
    keyClick(kv::RemoteKey::A);
}
void RemotePanel::IrBtn_BClick() {
    keyClick(kv::RemoteKey::B);
}
void RemotePanel::IrBtn_LRClick() {
    keyClick(kv::RemoteKey::LR);
}
void RemotePanel::IrBtn_UClick() {
    keyClick(kv::RemoteKey::U);
}
void RemotePanel::IrBtn_RRClick() {
    keyClick(kv::RemoteKey::RR);
}
void RemotePanel::IrBtn_LClick() {
    keyClick(kv::RemoteKey::L);
}
void RemotePanel::IrBtn_CClick() {
    keyClick(kv::RemoteKey::C);
}
void RemotePanel::IrBtn_RClick() {
    keyClick(kv::RemoteKey::R);
}
void RemotePanel::IrBtn_LAClick() {
    keyClick(kv::RemoteKey::LA);
}
void RemotePanel::IrBtn_DClick() {
    keyClick(kv::RemoteKey::D);
}
void RemotePanel::IrBtn_RAClick() {
    keyClick(kv::RemoteKey::RA);
}
void RemotePanel::IrBtn_1Click() {
    keyClick(kv::RemoteKey::Digit1);
}
void RemotePanel::IrBtn_2Click() {
    keyClick(kv::RemoteKey::Digit2);
}
void RemotePanel::IrBtn_3Click() {
    keyClick(kv::RemoteKey::Digit3);
}
void RemotePanel::IrBtn_4Click() {
    keyClick(kv::RemoteKey::Digit4);
}
void RemotePanel::IrBtn_5Click() {
    keyClick(kv::RemoteKey::Digit5);
}
void RemotePanel::IrBtn_6Click() {
    keyClick(kv::RemoteKey::Digit6);
}
void RemotePanel::IrBtn_7Click() {
    keyClick(kv::RemoteKey::Digit7);
}
void RemotePanel::IrBtn_8Click() {
    keyClick(kv::RemoteKey::Digit8);
}
void RemotePanel::IrBtn_9Click() {
    keyClick(kv::RemoteKey::Digit9);
}
void RemotePanel::IrBtn_0Click() {
    keyClick(kv::RemoteKey::Digit0);
}

void RemotePanel::IrBtn_STARClick() {
    modifierClick(kv::RemoconStar);
}
void RemotePanel::IrBtn_SHARPClick() {
    modifierClick(kv::RemoconSharp);
}

void RemotePanel::ButtonListCbChange() {
    // Shows the chosen item's code, e.g. "BTN_C" at index 6 gives 7, which is C's place in
    // KeyPlaces (index = code - 1).
    ButtonListEdit->setText(QString::number(ButtonListCb->currentIndex() + 1));
}

void RemotePanel::BtSendClick() {
    // The modifier does not apply. A code outside a byte would go out as another key (300 as 44).
    const QString typed = ButtonListEdit->text();
    const std::optional<int32_t> number = kv::typedInteger(ctx_.dialogs, typed);
    // No value means the text held no integer; nothing is sent.
    if (!number)
        return;
    const int32_t code = *number;
    // For example, 300 is refused here and never reaches the link.
    if (code < 0 || code > 255) {
        // One byte cannot hold it.
        ctx_.dialogs.showMessage(kv::MsgQ(kv::Msg::CodeOutOfRange, {typed}));
        return;
    }
    // Sent as typed, without combining it with st.RemoconShift.
    ctx_.link.SendRemoteKey(static_cast<uint8_t>(code));
}
