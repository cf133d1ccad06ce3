/*
 * Builds the statement editor's widgets: a box for a statement's name and description with Add,
 * Delete and Update buttons, and two groups of tab pages, one for the condition and one for the
 * execution. It keeps each pair of bound edits in order and moves values between the widgets and
 * the document's statements. Add and Update first take the typed numbers, then
 * EncodeStatementParams reads every control through readControls into the statement's parameter
 * block. RefreshActionView goes the other way: it clamps ctx_.CurSt, shows the statement's texts
 * and calls LoadStatementParams. proposal_, condShown_, execShown_, toldNotShown_ and ListDirty
 * are shared between these paths, and the constructor has to build every widget before it connects
 * handlers or sets the tab order.
 */
#include "statementeditor.h"

#include "documentfile.h"
#include "pictures.h"
#include "stmttabs.h"
#include "velmoratexts.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/statementcode.h"
#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/editbytes.h"
#include "ui/guard.h"
#include "ui/holdcontrols.h"
#include "ui/keyclick.h"
#include "ui/numberbox.h"
#include "ui/refuse.h"
#include "ui/wholetext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using kv::guardedSlot;

// Turns the UTF-8 literals used for the Korean captions into QString.
QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// The label is a child of parent, so callers that drop the returned pointer still have it owned
// and shown.
QLabel *label(QWidget *parent, const char *name, const char *caption, QRect geo) {
    auto *l = new QLabel(u(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geo);
    return l;
}

// The items are CP949 bytes and are decoded for display. currentIndex reads -1 until a statement
// or the user picks an item, and readControls stores that -1 as it is.
QComboBox *list(QWidget *parent, const char *name, const std::vector<std::string> &items, QRect geo) {
    auto *cb = new QComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setEditable(false);
    for (const std::string &item : items)
        cb->addItem(kv::fromCp949(item));
    cb->setCurrentIndex(-1); // nothing chosen at start
    cb->setMaxVisibleItems(16);
    cb->setGeometry(geo);
    return cb;
}

// The page is created without a parent, and addTab reparents it to the tab widget. Its tab index
// is its order of creation, so callers must create pages in kind order to match the icon's page
// number and the kind cases in LoadStatementParams.
QWidget *page(QTabWidget *pc, const char *name, const char *caption, const QIcon &icon) {
    auto *p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    pc->addTab(p, icon, u(caption));
    return p;
}

// Why a half of statement n, of a kind without a page, cannot be shown.
QString notShownText(kv::Msg which, uint32_t n, uint8_t kind) {
    // The statement number and the kind fill the message's two arguments, in that order.
    return kv::MsgQ(which, {QString::number(n), QString::number(kind)});
}

// Stands in for a group's pages; hidden while they show.
QLabel *notShownLabel(QGroupBox *group, const char *name) {
    // Starts hidden; showHalves gives it its text and shows it in place of the pages.
    auto *l = new QLabel(group);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setMargin(8);
    l->hide();
    return l;
}

// A list's index set by program: an index without an item leaves nothing chosen.
void setIndex(QComboBox *cb, int index) {
    // For a list of 5 items, index 7 gives -1 and so does index -1, while index 4 gives 4. A
    // stored value that no item matches shows as no choice instead of being clamped to the last
    // item.
    cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
}

void applyVisibility(QSpinBox *lower, bool lowerShown, QSpinBox *upper, bool upperShown) {
    lower->setVisible(lowerShown);
    upper->setVisible(upperShown);
}

// If the rule does not know the index, both edits keep whatever visibility they had.
void applyRule(const kv::BoundVisibility &v, QSpinBox *lower, QSpinBox *upper) {
    if (v.known)
        applyVisibility(lower, v.lower, upper, v.upper);
}

} // namespace

// Connects the edit to the code-page guard with the action-character message. connectHandlers
// calls this for both statement boxes.
void GuardActionFileText(QLineEdit *edit, kv::Dialogs &dialogs) {
    kv::guardCodePage(edit, dialogs, kv::MsgQ(kv::Msg::ActionCharacter));
}

// Every box made here joins numberBoxes_, which takeTypedNumbers and EncodeStatementParams walk. A
// bound edit created some other way would be missed by both.
QSpinBox *StatementEditor::spin(QWidget *parent, const char *name, kv::SpinBounds bounds, QRect geo) {
    auto *s = new kv::NumberBox(ctx_.dialogs, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(bounds.min, bounds.max);
    s->setValue(0);
    // A value counts once typed (Enter, focus leaving, an arrow, or Add and Update reading it): the
    // bound rules must never see a half-typed number.
    s->setKeyboardTracking(false);
    s->setGeometry(geo);
    numberBoxes_.push_back(s);
    return s;
}

// take() is evaluated before && so it runs on every box even after one has failed. For results
// true, false, true, taken goes true, false, false, and the function returns false.
bool StatementEditor::takeTypedNumbers() {
    bool taken = true;
    for (kv::NumberBox *s : numberBoxes_)
        taken = s->take() && taken;
    return taken;
}

// Gives the edit the document's raw bytes together with their CP949-decoded shown form, so
// editBytes can later give back those bytes.
void ShowDocumentText(QLineEdit *edit, const std::string &text) {
    kv::setEditBytes(edit, text, kv::fromCp949(kv::ShownStatementText(text)));
}

// Order matters: the widgets have to exist before connectHandlers connects to them. setTabOrder
// comes last because it chains every box and both rows of tab buttons.
StatementEditor::StatementEditor(const EditorContext &ctx, QWidget *Panel2, QGroupBox *GroupBox1,
                                 QGroupBox *GroupBox2)
    : StatementList(ctx, Panel2), ctx_(ctx) {
    setObjectName(QStringLiteral("StatementEditor"));
    buildStatementBox(Panel2);
    buildConditionPages(GroupBox1);
    buildExecutionPages(GroupBox2);
    connectHandlers();
    setTabOrder();
}

void StatementEditor::setTabOrder() {
    // The page controls' own tab bars are hidden: Tab must not stop there, only on the boxes shown.
    for (QTabWidget *pc : {PageControl1, PageControl2}) {
        pc->setFocusPolicy(Qt::NoFocus);
        pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    }
    // Left to right, then down: the name and the buttons beside it, the description, each group's tabs
    // above its pages. A hidden page's boxes and a hidden tab are passed over.
    QList<QWidget *> order = {StNameEdit, AddStSbtn, DelStSbtn, UpdateStSbtn, StDescEdit};
    order += tabs1_->tabButtons();
    order +=
        {C1P2_Edit, C1P1_Cb, C1P3_Edit, C2P2_Edit, C2P1_Cb, C2P3_Edit, C3P1_Cb,   C3P2_Cb, C4P1_Cb,  C4P2_Cb,
         C5P2_Edit, C5P1_Cb, C5P3_Edit, C5P5_Edit, C5P4_Cb, C5P6_Edit, C5P8_Edit, C5P7_Cb, C5P9_Edit};
    order += tabs2_->tabButtons();
    order += {E1P1_Cb, E2P1_Cb, E3P1_Edit, E4P1_Edit};
    // Each call links one neighbouring pair, so n widgets get n-1 links and together form the
    // whole order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void StatementEditor::buildStatementBox(QWidget *Panel2) {
    Label3 = label(Panel2, "Label3", "문 이름 :", QRect(8, 10, 62, 16));
    StNameEdit = new QLineEdit(QStringLiteral("StNameEdit"), Panel2);
    StNameEdit->setObjectName(QStringLiteral("StNameEdit"));
    StNameEdit->setGeometry(72, 7, 140, 22);
    Label5 = label(Panel2, "Label5", "설명 :", QRect(8, 38, 62, 16));
    StDescEdit = new QLineEdit(QStringLiteral("StDescEdit"), Panel2);
    StDescEdit->setObjectName(QStringLiteral("StDescEdit"));
    StDescEdit->setGeometry(72, 35, 330, 22);
    // Both texts go into the action file's one line.
    kv::keepFirstLine(StNameEdit);
    kv::keepFirstLine(StDescEdit);

    // Each button is 58 wide at y 5. Lefts of 220, 282 and 344 leave a 4-pixel gap between them.
    // All three start disabled, and Add turns Update on once a statement exists.
    auto button = [Panel2](const char *name, const char *caption, int left) {
        auto *b = new QToolButton(Panel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(u(caption));
        b->setGeometry(left, 5, 58, 26);
        // Tab reaches it; a click leaves the focus in the box being typed in, so that Add and Update read
        // the number as typed and refuse one past a bound (a box losing the focus would go back to its
        // earlier value first, and they would store that).
        b->setFocusPolicy(Qt::TabFocus);
        kv::clickOnEnter(b);
        b->setEnabled(false);
        return b;
    };
    AddStSbtn = button("AddStSbtn", "추가", 220);
    DelStSbtn = button("DelStSbtn", "삭제", 282);
    UpdateStSbtn = button("UpdateStSbtn", "수정", 344);
}

void StatementEditor::buildConditionPages(QGroupBox *GroupBox1) {
    GroupBox1->setTitle(u("조건부  [ If ]"));
    auto *lay = new QVBoxLayout(GroupBox1);
    lay->setContentsMargins(4, 2, 4, 4);
    lay->setSpacing(2);
    PageControl1 = new QTabWidget(GroupBox1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    // The order of creation fixes the tab indexes: 0 none, 1 distance, 2 sound, 3 touch, 4 remote,
    // 5 acceleration. These match the CondKind cases 1 to 5 in LoadStatementParams.
    NoConditionTs = page(PageControl1, "NoConditionTs", "없음", velmora::stmtConditionIcon(0));
    DistanceTs = page(PageControl1, "DistanceTs", "거리", velmora::stmtConditionIcon(1));
    SoundInTs = page(PageControl1, "SoundInTs", "소리 입력", velmora::stmtConditionIcon(2));
    TouchIrTs = page(PageControl1, "TouchIrTs", "접촉, 근접", velmora::stmtConditionIcon(3));
    RemoconTs = page(PageControl1, "RemoconTs", "리모컨", velmora::stmtConditionIcon(4));
    AccelTs = page(PageControl1, "AccelTs", "가속도", velmora::stmtConditionIcon(5));

    SText30 = label(NoConditionTs, "SText30", "조건 없음", QRect(8, 4, 200, 18));

    SText32 = label(DistanceTs, "SText32", "거리 입력  [cm]", QRect(8, 4, 200, 18));
    // Each comparison page has a row of lower edit, list and upper edit, and both edits share one
    // range of bounds.
    C1P2_Edit = spin(DistanceTs, "C1P2_Edit", kv::DistanceBounds, QRect(8, 24, 60, 24));
    C1P1_Cb = list(DistanceTs, "C1P1_Cb", kv::DistanceCompareItems(), QRect(76, 24, 150, 24));
    C1P3_Edit = spin(DistanceTs, "C1P3_Edit", kv::DistanceBounds, QRect(234, 24, 60, 24));

    SText34 = label(SoundInTs, "SText34", "소리 입력", QRect(8, 4, 200, 18));
    C2P2_Edit = spin(SoundInTs, "C2P2_Edit", kv::SoundBounds, QRect(8, 24, 60, 24));
    C2P1_Cb = list(SoundInTs, "C2P1_Cb", kv::SoundCompareItems(), QRect(76, 24, 150, 24));
    C2P3_Edit = spin(SoundInTs, "C2P3_Edit", kv::SoundBounds, QRect(234, 24, 60, 24));

    SText36 = label(TouchIrTs, "SText36", "접촉, 근접 센서 입력", QRect(8, 4, 250, 18));
    C3P1_Cb = list(TouchIrTs, "C3P1_Cb", kv::TouchInputItems(), QRect(8, 24, 160, 24));
    C3P2_Cb = list(TouchIrTs, "C3P2_Cb", kv::OnOffItems(), QRect(176, 24, 80, 24));

    SText38 = label(RemoconTs, "SText38", "리모컨 입력", QRect(8, 4, 200, 18));
    C4P1_Cb = list(RemoconTs, "C4P1_Cb", kv::RemoteKeyItems(), QRect(8, 24, 160, 24));
    C4P2_Cb = list(RemoconTs, "C4P2_Cb", kv::OnOffItems(), QRect(176, 24, 80, 24));

    // One column an axis: its caption above its lower edit, list and upper edit.
    auto axis = [this](const char *text, const char *textName, char name, const char *lower, const char *cb,
                       const char *upper, int left, QSpinBox *&lo, QComboBox *&l, QSpinBox *&up) {
        label(AccelTs, textName, text, QRect(left, 4, 126, 18));
        // Inside a 130-wide column the edit, list and edit take 36, 54 and 36 pixels. The columns
        // start at 2, 132 and 262.
        lo = spin(AccelTs, lower, kv::AccelBounds, QRect(left, 24, 36, 24));
        l = list(AccelTs, cb, kv::AxisItems(name), QRect(left + 37, 24, 54, 24));
        kv::showWholeText(l); // laid out narrower than "≤ X ≤"; the window widens it for its font
        up = spin(AccelTs, upper, kv::AccelBounds, QRect(left + 92, 24, 36, 24));
    };
    axis(" X축 가속도", "SText40", 'X', "C5P2_Edit", "C5P1_Cb", "C5P3_Edit", 2, C5P2_Edit, C5P1_Cb,
         C5P3_Edit);
    axis(" Y축 가속도", "SText41", 'Y', "C5P5_Edit", "C5P4_Cb", "C5P6_Edit", 132, C5P5_Edit, C5P4_Cb,
         C5P6_Edit);
    axis(" Z축 가속도", "SText42", 'Z', "C5P8_Edit", "C5P7_Cb", "C5P9_Edit", 262, C5P8_Edit, C5P7_Cb,
         C5P9_Edit);
    // The axis lambda drops its labels, so they are found again by object name to fill the
    // members.
    SText40 = AccelTs->findChild<QLabel *>(QStringLiteral("SText40"));
    SText41 = AccelTs->findChild<QLabel *>(QStringLiteral("SText41"));
    SText42 = AccelTs->findChild<QLabel *>(QStringLiteral("SText42"));
    // Every axis opens tested between both bounds, as its two edits show; "unchosen" would store the
    // lower bound alone.
    for (QComboBox *cb : {C5P1_Cb, C5P4_Cb, C5P7_Cb})
        setIndex(cb, 3);
    // Opens on the "none" page, index 0.
    PageControl1->setCurrentIndex(0);
    // The tab-button row goes to layout index 0, above the page control, whose own tab bar
    // setTabOrder takes out of the focus chain.
    tabs1_ = new StmtTabButtons(PageControl1, GroupBox1);
    lay->insertWidget(0, tabs1_);
    // Added last so it sits below the pages; showHalves shows it when the pages are hidden.
    CondNotShownLabel = notShownLabel(GroupBox1, "CondNotShownLabel");
    lay->addWidget(CondNotShownLabel);
}

void StatementEditor::buildExecutionPages(QGroupBox *GroupBox2) {
    GroupBox2->setTitle(u("실행부  [ Then ]"));
    auto *lay = new QVBoxLayout(GroupBox2);
    lay->setContentsMargins(4, 2, 4, 4);
    lay->setSpacing(2);
    PageControl2 = new QTabWidget(GroupBox2);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    lay->addWidget(PageControl2);

    // The order of creation gives indexes 0 none, 1 motion, 2 sound, 3 delay, 4 jump, which match
    // the ExecKind cases in LoadStatementParams.
    NoExcutionTs = page(PageControl2, "NoExcutionTs", "없음", velmora::stmtExecutionIcon(0));
    MotionPlayTs = page(PageControl2, "MotionPlayTs", "모션 실행", velmora::stmtExecutionIcon(1));
    SoundOutTs = page(PageControl2, "SoundOutTs", "소리 출력", velmora::stmtExecutionIcon(2));
    DelayTimeTs = page(PageControl2, "DelayTimeTs", "대기 시간", velmora::stmtExecutionIcon(3));
    JumpIndexTs = page(PageControl2, "JumpIndexTs", "인덱스", velmora::stmtExecutionIcon(4));

    SText44 = label(NoExcutionTs, "SText44", "실행 없음", QRect(8, 4, 200, 18));
    SText46 = label(MotionPlayTs, "SText46", "모션 실행", QRect(8, 4, 200, 18));
    E1P1_Cb = list(MotionPlayTs, "E1P1_Cb", kv::MotionItems(), QRect(8, 24, 260, 24));
    SText48 = label(SoundOutTs, "SText48", "소리 출력", QRect(8, 4, 200, 18));
    E2P1_Cb = list(SoundOutTs, "E2P1_Cb", kv::SoundItems(), QRect(8, 24, 160, 24));
    SText50 = label(DelayTimeTs, "SText50", "대기 시간  [msec]", QRect(8, 4, 200, 18));
    E3P1_Edit = spin(DelayTimeTs, "E3P1_Edit", kv::DelayBounds, QRect(8, 24, 100, 24));
    SText52 = label(JumpIndexTs, "SText52", "인덱스 이동", QRect(8, 4, 200, 18));
    E4P1_Edit = spin(JumpIndexTs, "E4P1_Edit", kv::JumpBounds, QRect(8, 24, 100, 24));
    PageControl2->setCurrentIndex(0);
    tabs2_ = new StmtTabButtons(PageControl2, GroupBox2);
    lay->insertWidget(0, tabs2_);
    ExecNotShownLabel = notShownLabel(GroupBox2, "ExecNotShownLabel");
    lay->addWidget(ExecNotShownLabel);
}

void StatementEditor::connectHandlers() {
    kv::Dialogs &d = ctx_.dialogs;
    // connectGuarded and guardedSlot run each handler through ctx_.dialogs.
    auto click = [this, &d](QToolButton *b, void (StatementEditor::*h)()) {
        kv::connectGuarded(b, &QToolButton::clicked, this, d, h);
    };
    click(AddStSbtn, &StatementEditor::AddStSbtnClick);
    click(DelStSbtn, &StatementEditor::DelStSbtnClick);
    click(UpdateStSbtn, &StatementEditor::UpdateStSbtnClick);

    refuseColon(StNameEdit); // first: the handlers below see the text as it stays
    refuseColon(StDescEdit);
    // textChanged also fires when the program sets the text. The handlers compare against
    // proposal_, so only text that differs from the proposal counts as edited.
    connect(StNameEdit, &QLineEdit::textChanged, this, guardedSlot(d, [this] { StNameEditChange(); }));
    connect(StDescEdit, &QLineEdit::textChanged, this, guardedSlot(d, [this] { StDescEditChange(); }));
    GuardActionFileText(StNameEdit, d);
    GuardActionFileText(StDescEdit, d);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            guardedSlot(d, [this] { PageControl1Change(); }));
    connect(PageControl2, &QTabWidget::currentChanged, this,
            guardedSlot(d, [this] { PageControl2Change(); }));

    // The user chose an item (an index set by program does not come here).
    auto chosen = [this, &d](QComboBox *cb, void (StatementEditor::*h)()) {
        kv::connectGuarded(cb, &QComboBox::activated, this, d, h);
    };
    chosen(C1P1_Cb, &StatementEditor::C1P1_CbChange);
    chosen(C2P1_Cb, &StatementEditor::C2P1_CbChange);
    chosen(C5P1_Cb, &StatementEditor::C5P1_CbChange);
    chosen(C5P4_Cb, &StatementEditor::C5P4_CbChange);
    chosen(C5P7_Cb, &StatementEditor::C5P7_CbChange);

    // Every change of a bound, once typed, or set.
    auto bound = [this, &d](QSpinBox *s, void (StatementEditor::*h)()) {
        kv::connectGuarded(s, &QSpinBox::valueChanged, this, d, h);
    };
    bound(C1P2_Edit, &StatementEditor::C1P2_EditChange);
    bound(C1P3_Edit, &StatementEditor::C1P3_EditChange);
    bound(C2P2_Edit, &StatementEditor::C2P2_EditChange);
    bound(C2P3_Edit, &StatementEditor::C2P3_EditChange);
    bound(C5P2_Edit, &StatementEditor::C5P2_EditChange);
    bound(C5P3_Edit, &StatementEditor::C5P3_EditChange);
    bound(C5P5_Edit, &StatementEditor::C5P5_EditChange);
    bound(C5P6_Edit, &StatementEditor::C5P6_EditChange);
    bound(C5P8_Edit, &StatementEditor::C5P8_EditChange);
    bound(C5P9_Edit, &StatementEditor::C5P9_EditChange);
}

// Comparison lists and axis lists use different visibility rules for the same kind of pair of
// edits.
void StatementEditor::comparisonRule(int index, QSpinBox *lower, QSpinBox *upper) {
    applyRule(kv::ComparisonBoundVisibility(index), lower, upper);
}

void StatementEditor::axisRule(int index, QSpinBox *lower, QSpinBox *upper) {
    applyRule(kv::AxisBoundVisibility(index), lower, upper);
}

// This acts only when the list is at index 3, the choice of testing between both bounds. For
// example, lower 30 and upper 10 sets upper to 30. That setValue fires upperChanged, which finds
// the pair in order and stops, so the two handlers do not loop.
void StatementEditor::lowerChanged(QComboBox *list, QSpinBox *lower, QSpinBox *upper) {
    if (list->currentIndex() == 3 && upper->value() < lower->value())
        upper->setValue(lower->value());
}

// The mirror of lowerChanged, where the upper bound wins. For example, upper 20 typed under lower
// 50 sets lower to 20, and the lowerChanged it fires then changes nothing.
void StatementEditor::upperChanged(QComboBox *list, QSpinBox *lower, QSpinBox *upper) {
    if (list->currentIndex() == 3 && upper->value() < lower->value())
        lower->setValue(upper->value());
}

// A pair chosen to be tested between both bounds is put in order as if its lower bound had just been
// typed: a range no value can meet is never stored.
void StatementEditor::C1P1_CbChange() {
    // Visibility follows the new choice first, and then the pair is put in order for it.
    comparisonRule(C1P1_Cb->currentIndex(), C1P2_Edit, C1P3_Edit);
    lowerChanged(C1P1_Cb, C1P2_Edit, C1P3_Edit);
}
void StatementEditor::C2P1_CbChange() {
    comparisonRule(C2P1_Cb->currentIndex(), C2P2_Edit, C2P3_Edit);
    lowerChanged(C2P1_Cb, C2P2_Edit, C2P3_Edit);
}
void StatementEditor::C5P1_CbChange() {
    axisRule(C5P1_Cb->currentIndex(), C5P2_Edit, C5P3_Edit);
    lowerChanged(C5P1_Cb, C5P2_Edit, C5P3_Edit);
}
void StatementEditor::C5P4_CbChange() {
    axisRule(C5P4_Cb->currentIndex(), C5P5_Edit, C5P6_Edit);
    lowerChanged(C5P4_Cb, C5P5_Edit, C5P6_Edit);
}
void StatementEditor::C5P7_CbChange() {
    axisRule(C5P7_Cb->currentIndex(), C5P8_Edit, C5P9_Edit);
    lowerChanged(C5P7_Cb, C5P8_Edit, C5P9_Edit);
}

// Edits P2, P5 and P8 are lower bounds and P3, P6 and P9 are upper bounds; each one reaches its
// own list's handler.
void StatementEditor::C1P2_EditChange() {
    lowerChanged(C1P1_Cb, C1P2_Edit, C1P3_Edit);
}
void StatementEditor::C1P3_EditChange() {
    upperChanged(C1P1_Cb, C1P2_Edit, C1P3_Edit);
}
void StatementEditor::C2P2_EditChange() {
    lowerChanged(C2P1_Cb, C2P2_Edit, C2P3_Edit);
}
void StatementEditor::C2P3_EditChange() {
    upperChanged(C2P1_Cb, C2P2_Edit, C2P3_Edit);
}
void StatementEditor::C5P2_EditChange() {
    lowerChanged(C5P1_Cb, C5P2_Edit, C5P3_Edit);
}
void StatementEditor::C5P3_EditChange() {
    upperChanged(C5P1_Cb, C5P2_Edit, C5P3_Edit);
}
void StatementEditor::C5P5_EditChange() {
    lowerChanged(C5P4_Cb, C5P5_Edit, C5P6_Edit);
}
void StatementEditor::C5P6_EditChange() {
    upperChanged(C5P4_Cb, C5P5_Edit, C5P6_Edit);
}
void StatementEditor::C5P8_EditChange() {
    lowerChanged(C5P7_Cb, C5P8_Edit, C5P9_Edit);
}
void StatementEditor::C5P9_EditChange() {
    upperChanged(C5P7_Cb, C5P8_Edit, C5P9_Edit);
}

// ---- statement box ----

void StatementEditor::StNameEditChange() {
    // The proposal is the name and description Add puts in the boxes for the next statement. Once
    // the text differs it counts as edited and Update will write it. Typing the proposal back does
    // not clear the flag.
    if (proposal_.shown && StNameEdit->text() != proposal_.name)
        proposal_.nameEdited = true;
}

void StatementEditor::StDescEditChange() {
    if (proposal_.shown && StDescEdit->text() != proposal_.desc)
        proposal_.descEdited = true;
}

// The colon is refused, and the refusal message is read from ctx_.texts under T58 each time it is
// needed.
void StatementEditor::refuseColon(QLineEdit *edit) {
    // Installed once; see kv::refuseCharacters.
    kv::refuseCharacters(
        edit, [](char32_t c) { return c == U':'; }, [this](char32_t) { return ctx_.texts.q("T58"); },
        ctx_.dialogs);
}

// The new statement goes into slot StatementCount. A full document is reported by tellFull and
// nothing changes.
void StatementEditor::AddStSbtnClick() {
    kv::sActionInfo &doc = ctx_.doc;
    if (doc.StatementCount >= doc.Capacity()) {
        tellFull();
        return;
    }
    // A number refused as typed is not replaced by the one the box held before: nothing is added.
    if (!takeTypedNumbers())
        return;
    doc.Modified = true;
    const uint32_t n = doc.StatementCount;
    // EncodeStatementParams runs before CurSt moves to n. A hidden half of the new block is
    // therefore copied from the statement shown before the Add.
    kv::sStatement &st = doc.Statements[n];
    st.Number = n;
    st.Name = kv::editBytes(StNameEdit);
    EncodeStatementParams(n);
    st.Description = kv::editBytes(StDescEdit);
    ctx_.CurSt = n;
    doc.StatementCount = n + 1;
    UpdateStSbtn->setEnabled(true);
    ListDirty = true;
    RefreshActionView();
    // The boxes are refilled by this call. Example: after the third statement the count is 3, so
    // "ST003" is proposed for the next one.
    kv::setEditBytes(StNameEdit, QString::asprintf("ST%03u", doc.StatementCount).toStdString());
    kv::setEditBytes(StDescEdit, std::string());
    // Set after RefreshActionView because that call clears proposal_.shown. Setting it earlier
    // would lose the proposal at once.
    proposal_ = {true, StNameEdit->text(), StDescEdit->text(), false, false};
}

void StatementEditor::UpdateStSbtnClick() {
    // Only the statement the editor shows, which is the current one; without one, nothing.
    if (ctx_.CurSt >= ctx_.doc.StatementCount || !ctx_.ListView1->topLevelItem(static_cast<int>(ctx_.CurSt)))
        return;
    // The pages on screen are not the statement's: writing them would put other values in its place.
    if (!notShownLines(ctx_.CurSt).isEmpty()) {
        tellNotShown(ctx_.CurSt);
        return;
    }
    if (!takeTypedNumbers()) // the statement stays as it was
        return;
    kv::sActionInfo &doc = ctx_.doc;
    doc.Modified = true;
    kv::sStatement &st = doc.Statements.at(ctx_.CurSt);
    // Boxes that still hold Add's proposal are not this statement's: it keeps its own name and
    // description, and the proposal stays for the next Add.
    const Proposal kept = proposal_;
    // The texts are read before RefreshActionView, which reloads the statement's stored texts into
    // the boxes.
    const std::string name = kv::editBytes(StNameEdit), desc = kv::editBytes(StDescEdit);
    if (!kept.shown || kept.nameEdited)
        st.Name = name;
    if (!kept.shown || kept.descEdited)
        st.Description = desc;
    EncodeStatementParams(ctx_.CurSt);
    ListDirty = true;
    RefreshActionView();
    // RefreshActionView just cleared the proposal and put the statement's texts in the boxes. This
    // puts back what the user saw, together with the proposal and its edited flags.
    if (kept.shown) {
        kv::setEditBytes(StNameEdit, name);
        kv::setEditBytes(StDescEdit, desc);
        proposal_ = kept;
    }
}

// ---- parameter block ----

namespace {

// Takes a snapshot of every control, with an unchosen list read as -1. isHidden reads each edit's
// own hidden flag, so an edit on a page that is not on screen still counts as visible unless a
// rule hid it.
kv::StatementControls readControls(const StatementEditor &e) {
    kv::StatementControls c;
    c.PageControl1 = e.PageControl1->currentIndex();
    c.C1P1_Cb = e.C1P1_Cb->currentIndex();
    c.C1P2_Edit = e.C1P2_Edit->value();
    c.C1P3_Edit = e.C1P3_Edit->value();
    c.C2P1_Cb = e.C2P1_Cb->currentIndex();
    c.C2P2_Edit = e.C2P2_Edit->value();
    c.C2P3_Edit = e.C2P3_Edit->value();
    c.C3P1_Cb = e.C3P1_Cb->currentIndex();
    c.C3P2_Cb = e.C3P2_Cb->currentIndex();
    c.C4P1_Cb = e.C4P1_Cb->currentIndex();
    c.C4P2_Cb = e.C4P2_Cb->currentIndex();
    c.C5P1_Cb = e.C5P1_Cb->currentIndex();
    c.C5P2_Edit = e.C5P2_Edit->value();
    c.C5P3_Edit = e.C5P3_Edit->value();
    c.C5P4_Cb = e.C5P4_Cb->currentIndex();
    c.C5P5_Edit = e.C5P5_Edit->value();
    c.C5P6_Edit = e.C5P6_Edit->value();
    c.C5P7_Cb = e.C5P7_Cb->currentIndex();
    c.C5P8_Edit = e.C5P8_Edit->value();
    c.C5P9_Edit = e.C5P9_Edit->value();
    c.PageControl2 = e.PageControl2->currentIndex();
    c.E1P1_Cb = e.E1P1_Cb->currentIndex();
    c.E2P1_Cb = e.E2P1_Cb->currentIndex();
    c.E3P1_Edit = e.E3P1_Edit->value();
    c.E4P1_Edit = e.E4P1_Edit->value();
    c.C1P2_Visible = !e.C1P2_Edit->isHidden();
    c.C1P3_Visible = !e.C1P3_Edit->isHidden();
    c.C2P2_Visible = !e.C2P2_Edit->isHidden();
    c.C2P3_Visible = !e.C2P3_Edit->isHidden();
    c.C5P2_Visible = !e.C5P2_Edit->isHidden();
    c.C5P3_Visible = !e.C5P3_Edit->isHidden();
    c.C5P5_Visible = !e.C5P5_Edit->isHidden();
    c.C5P6_Visible = !e.C5P6_Edit->isHidden();
    c.C5P8_Visible = !e.C5P8_Edit->isHidden();
    c.C5P9_Visible = !e.C5P9_Edit->isHidden();
    return c;
}

// A list, then its lower edit, then its upper edit: the bound handlers see them in the load's order.
void applyGroup(QComboBox *cb, int index, QSpinBox *lower, int lo, QSpinBox *upper, int up) {
    setIndex(cb, index);
    lower->setValue(lo);
    upper->setValue(up);
}

} // namespace

// Byte layout: positions 0 to 4 hold the condition and 5 to 9 the execution. Example: with the
// condition hidden and the execution shown, bytes 0 to 4 come from ctx_.CurSt's block and bytes 5
// to 9 from the controls. For Update n equals CurSt, so the hidden half keeps its own bytes.
void StatementEditor::EncodeStatementParams(uint32_t n) {
    // A half-typed number (empty, a lone "-") goes back to the value the edit holds, so the edit
    // shows what is stored.
    for (kv::NumberBox *s : numberBoxes_)
        s->interpretText();
    kv::EncodeStatementParams(ctx_.doc, n, readControls(*this));
    // A half without pages on screen is the current statement's, as read.
    if (condShown_ && execShown_)
        return;
    const std::array<uint8_t, 10> shown = ctx_.doc.Statements.at(ctx_.CurSt).ParamBlock();
    std::array<uint8_t, 10> block = ctx_.doc.Statements.at(n).ParamBlock();
    const size_t execStart = 5; // CondKind and P1..P4 first
    for (size_t i = 0; i < block.size(); ++i)
        if (i < execStart ? !condShown_ : !execShown_)
            block[i] = shown[i];
    ctx_.doc.Statements.at(n).SetParamBlock(block);
}

void StatementEditor::LoadStatementParams(uint32_t n) {
    const kv::sStatement &st = ctx_.doc.Statements.at(n);
    // The shown flags are set before the switches below read them.
    const auto [condWhy, execWhy] = notShownHalves(n);
    showHalves(condWhy, execWhy);
    // c starts as the controls read now, and the load functions then fill it from the statement.
    kv::StatementControls c = readControls(*this);
    // A half of a kind without a page leaves its pages as they are, off the screen.
    if (condShown_) {
        kv::LoadConditionParams(st, c);
        PageControl1->setCurrentIndex(c.PageControl1);
    }
    // With the half hidden the switch takes 0 and changes nothing. Only the page of the
    // statement's kind gets values, and the other pages keep what they held.
    switch (condShown_ ? st.CondKind : 0) {
    case 1:
        applyGroup(C1P1_Cb, c.C1P1_Cb, C1P2_Edit, c.C1P2_Edit, C1P3_Edit, c.C1P3_Edit);
        // The rule runs after applyGroup, so visibility follows the list index that was just
        // loaded.
        comparisonRule(C1P1_Cb->currentIndex(), C1P2_Edit, C1P3_Edit);
        break;
    case 2:
        applyGroup(C2P1_Cb, c.C2P1_Cb, C2P2_Edit, c.C2P2_Edit, C2P3_Edit, c.C2P3_Edit);
        comparisonRule(C2P1_Cb->currentIndex(), C2P2_Edit, C2P3_Edit);
        break;
    case 3:
        setIndex(C3P1_Cb, c.C3P1_Cb);
        setIndex(C3P2_Cb, c.C3P2_Cb);
        break;
    case 4:
        setIndex(C4P1_Cb, c.C4P1_Cb);
        setIndex(C4P2_Cb, c.C4P2_Cb);
        break;
    case 5:
        applyGroup(C5P1_Cb, c.C5P1_Cb, C5P2_Edit, c.C5P2_Edit, C5P3_Edit, c.C5P3_Edit);
        applyGroup(C5P4_Cb, c.C5P4_Cb, C5P5_Edit, c.C5P5_Edit, C5P6_Edit, c.C5P6_Edit);
        applyGroup(C5P7_Cb, c.C5P7_Cb, C5P8_Edit, c.C5P8_Edit, C5P9_Edit, c.C5P9_Edit);
        axisRule(C5P1_Cb->currentIndex(), C5P2_Edit, C5P3_Edit);
        axisRule(C5P4_Cb->currentIndex(), C5P5_Edit, C5P6_Edit);
        axisRule(C5P7_Cb->currentIndex(), C5P8_Edit, C5P9_Edit);
        break;
    default:
        break;
    }

    if (execShown_) {
        kv::LoadExecutionParams(st, c);
        PageControl2->setCurrentIndex(c.PageControl2);
    }
    // The same pattern as the condition switch: a hidden half falls to default.
    switch (execShown_ ? st.ExecKind : 0) {
    case 1:
        setIndex(E1P1_Cb, c.E1P1_Cb);
        break;
    case 2:
        setIndex(E2P1_Cb, c.E2P1_Cb);
        break;
    case 3:
        E3P1_Edit->setValue(c.E3P1_Edit);
        break;
    case 4:
        E4P1_Edit->setValue(c.E4P1_Edit);
        break;
    default:
        break;
    }
}

// Each half gets an empty string when its kind has a page, or otherwise the message naming
// statement n and its kind.
std::array<QString, 2> StatementEditor::notShownHalves(uint32_t n) const {
    const kv::sStatement &st = ctx_.doc.Statements.at(n);
    return {st.CondKind < kv::ConditionPageCount ? QString()
                                                 : notShownText(kv::Msg::ConditionNotShown, n, st.CondKind),
            st.ExecKind < kv::ExecutionPageCount ? QString()
                                                 : notShownText(kv::Msg::ExecutionNotShown, n, st.ExecKind)};
}

// Gives zero, one or two lines. Update refuses when there are any.
QStringList StatementEditor::notShownLines(uint32_t n) const {
    QStringList lines;
    for (const QString &why : notShownHalves(n))
        if (!why.isEmpty())
            lines << why;
    return lines;
}

// Shows the reasons followed by the message that the statement is kept as read, one per line.
void StatementEditor::tellNotShown(uint32_t n) {
    ctx_.dialogs.showMessage(
        (notShownLines(n) << kv::MsgQ(kv::Msg::StatementKeptAsRead)).join(QLatin1Char('\n')));
}

void StatementEditor::showHalves(const QString &condWhy, const QString &execWhy) {
    // EncodeStatementParams and LoadStatementParams branch on these flags.
    condShown_ = condWhy.isEmpty();
    execShown_ = execWhy.isEmpty();
    // Hides both the pages and their tab-button row, or shows them, and the label takes the
    // opposite state.
    const auto show = [](const QString &why, QWidget *pages, QWidget *tabs, QLabel *label) {
        pages->setVisible(why.isEmpty());
        tabs->setVisible(why.isEmpty());
        label->setText(why);
        label->setVisible(!why.isEmpty());
    };
    show(condWhy, PageControl1, tabs1_, CondNotShownLabel);
    show(execWhy, PageControl2, tabs2_, ExecNotShownLabel);
}

// ---- view refresh ----

void StatementEditor::RefreshActionView() {
    proposal_.shown = false; // the boxes show a statement of the list again
    kv::sActionInfo &doc = ctx_.doc;
    if (doc.Modified) {
        ctx_.downloadHold.setEnabled(ctx_.SaveSbtn, true);
        ctx_.downloadHold.setEnabled(ctx_.SaveasSbtn, true);
    }
    // Shows gPfCb's item for the platform. An index past the list's count, or a missing list,
    // gives an empty label.
    if (ctx_.PFLabel) {
        const int index = kv::PlatformIndex(doc.Platform);
        ctx_.PFLabel->setText(ctx_.gPfCb && index < ctx_.gPfCb->count() ? ctx_.gPfCb->itemText(index)
                                                                        : QString());
    }
    if (ctx_.ActionNameEdit)
        ctx_.ActionNameEdit->setText(QLatin1Char(' ') + kv::fromCp949(doc.ActionName));
    kv::setWindowCaption(ctx_.window, PathText(doc.FilePath + doc.FileName));

    // An empty document resets to statement 0 with the proposal "ST000", shows both halves and
    // sets both page controls to "none".
    if (doc.StatementCount == 0) {
        clearRows();
        if (ctx_.TotalStLabel)
            ctx_.TotalStLabel->setText(QStringLiteral("0"));
        ctx_.CurSt = 0;
        kv::setEditBytes(StNameEdit, "ST000");
        kv::setEditBytes(StDescEdit, std::string());
        showHalves({}, {});
        toldNotShown_.reset();
        PageControl1->setCurrentIndex(0);
        PageControl2->setCurrentIndex(0);
        return;
    }
    if (ctx_.TotalStLabel)
        ctx_.TotalStLabel->setText(QString::number(doc.StatementCount));
    // The current statement is one of the list's (a Delete may have taken the last ones away).
    ctx_.CurSt = std::min(ctx_.CurSt, doc.StatementCount - 1);
    const kv::sStatement &st = doc.Statements.at(ctx_.CurSt);
    ShowDocumentText(StNameEdit, st.Name);
    ShowDocumentText(StDescEdit, st.Description);
    LoadStatementParams(ctx_.CurSt);
    if (ListDirty)
        RebuildStatementList();
    // A statement it cannot show whole is told once while it stays the current one; the labels tell it
    // during a download, whose transfer a box would hold up.
    if (condShown_ && execShown_) {
        toldNotShown_.reset();
    } else if (toldNotShown_ != ctx_.CurSt && !ctx_.downloadHold.held()) {
        toldNotShown_ = ctx_.CurSt;
        tellNotShown(ctx_.CurSt);
    }
}

// Goes back to the first statement, forgets the selected item and rebuilds the list through
// listChanged.
void StatementEditor::ShowNewDocument() {
    ctx_.CurSt = 0;
    CurItem = nullptr;
    listChanged();
}

void StatementEditor::listChanged() {
    ListDirty = true;
    toldNotShown_.reset(); // the statement at the current index may be another one now
    RefreshActionView();
}

// ---- feature tabs ----

QTabWidget *StatementEditor::featureTabs(int feature, int *index) const {
    if (feature >= kv::FeatureDistance && feature <= kv::FeatureAccel) {
        *index = feature - kv::FeatureDistance + 1;
        return PageControl1;
    }
    *index = feature == kv::FeatureMotionPlay ? 1 : 2;
    return PageControl2;
}

void StatementEditor::setFeatureVisible(int feature, bool visible) {
    // Features out of range are ignored, which also covers a kind that maps to no feature.
    if (feature < 0 || feature >= kv::FeatureCount)
        return;
    int index = 0;
    QTabWidget *pc = featureTabs(feature, &index);
    pc->setTabVisible(index, visible);
    (pc == PageControl1 ? tabs1_ : tabs2_)->sync();
}

// Any nonzero flag shows its feature's tab, and zero hides it.
void StatementEditor::SetTabsFromFlags(const kv::FeatureFlags &flags) {
    for (int f = 0; f < kv::FeatureCount; ++f)
        setFeatureVisible(f, flags[static_cast<size_t>(f)] != 0);
}

void StatementEditor::SetTabsFromPlatform(uint8_t code) {
    SetTabsFromFlags(kv::FeatureFlagsForPlatform(code));
}

// Reads the tab visibility back into flags, 1 for shown and 0 for hidden, in the same feature
// order SetTabsFromFlags uses.
kv::FeatureFlags StatementEditor::TabFlags() const {
    kv::FeatureFlags flags{};
    for (int f = 0; f < kv::FeatureCount; ++f) {
        int index = 0;
        QTabWidget *pc = featureTabs(f, &index);
        flags[static_cast<size_t>(f)] = pc->isTabVisible(index) ? 1 : 0;
    }
    return flags;
}

void StatementEditor::PlatformRead(uint8_t platform) {
    SetTabsFromPlatform(platform);
}

// A condition kind read from a file turns its feature's tab on, even when the platform's flags had
// hidden it.
void StatementEditor::CondKindRead(uint8_t kind) {
    setFeatureVisible(kv::FeatureOfCondKind(kind), true);
}

// Does the same for the execution kind.
void StatementEditor::ExecKindRead(uint8_t kind) {
    setFeatureVisible(kv::FeatureOfExecKind(kind), true);
}
