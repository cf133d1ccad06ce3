/*
 * Builds the modal header dialog at fixed pixel positions, then lets the language step recaption
 * it and fitTexts widen it to make room for the new captions. The file commands set BrowseDialog,
 * run the dialog with exec and read its fields afterwards. OK only copies the feature boxes into
 * the editor's tabs and accepts; the caller checks the required fields through Accepted. Browse
 * records the path and the identity of a file the user agreed to replace, so that a later Save
 * does not ask about it again. Picking a platform sets the feature boxes to that platform's flags.
 */
#include "headerdialog.h"

#include "statementeditor.h"
#include "velmoratexts.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/features.h"
#include "core/platform.h"
#include "ui/dialogs.h"
#include "ui/editbytes.h"
#include "ui/guard.h"
#include "ui/refuse.h"
#include "ui/textfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// The same fixed text is shown for every refused ':', in every edit and every language.
const char *const ColonRefused = "':' is not allowed.";

using kv::guardedSlot;

} // namespace

TForm2::TForm2(const HeaderContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("New Action"));
    setFixedSize(555, 349);
    setModal(true);

    // The label is placed 3 pixels lower than the given top, so that its 16-pixel height sits
    // level with the 21-pixel edit at the same top.
    auto label = [this](const char *name, const char *caption, int left, int top, int width) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, top + 3, width, 16);
        return l;
    };
    // Marks start at x 112, between the labels, which end by 108, and the edit column at 128.
    auto mark = [&](const char *name, int top) {
        QLabel *l = label(name, "*", 112, top, 10);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
        return l;
    };
    // Every edit starts at x 128, the column that fitTexts may later shift right.
    auto edit = [this](const char *name, const char *text, int top, int width) {
        auto *e = new QLineEdit(QString::fromUtf8(text), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(128, top, width, 21);
        return e;
    };
    auto check = [this](const char *name, const char *caption, int left, int top) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(left, top, 97, 21);
        // The white Window colour is painted only because autoFillBackground is on.
        c->setAutoFillBackground(true);
        QPalette p = c->palette();
        p.setColor(QPalette::Window, Qt::white);
        c->setPalette(p);
        return c;
    };

    Label67 = label("Label67", "액션 이름", 16, 16, 92);
    Label7 = mark("Label7", 16);
    AnameEdit = edit("AnameEdit", "NoActionName", 16, 401);

    Label68 = label("Label68", "파일 이름", 16, 48, 92);
    Label8 = mark("Label8", 48);
    FnameEdit = edit("FnameEdit", "Noname.kva", 48, 345);
    BrowseBtn = new QPushButton(QString::fromUtf8("열기"), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    BrowseBtn->setGeometry(480, 46, 49, 25);

    Label69 = label("Label69", "로봇 플랫폼", 16, 80, 92);
    Label9 = mark("Label9", 80);
    PF_Cb = new QComboBox(this);
    PF_Cb->setObjectName(QStringLiteral("PF_Cb"));
    PF_Cb->setEditable(false);
    PF_Cb->setGeometry(128, 80, 153, 21);
    // This placeholder item stays until FillPlatforms clears the list.
    PF_Cb->addItem(QStringLiteral("PF_Cb"));

    DistanceCb = check("DistanceCb", "거리", 128, 112);
    SoundInCb = check("SoundInCb", "소리 입력", 232, 112);
    TouchIrCb = check("TouchIrCb", "접촉,근접", 336, 112);
    RemoconCb = check("RemoconCb", "리모컨", 440, 112);
    AccelCb = check("AccelCb", "가속도", 128, 140);
    MotionPlayCb = check("MotionPlayCb", "모션 실행", 128, 168);
    SoundOutCb = check("SoundOutCb", "소리 출력", 232, 168);

    Label70 = label("Label70", "만든 이", 16, 208, 108);
    // These three edits start with a single blank, which Accepted does not need and storeHeader
    // keeps as it is.
    AuthorEdit = edit("AuthorEdit", " ", 208, 185);
    Label71 = label("Label71", "이메일/연락처", 16, 240, 108);
    EmailEdit = edit("EmailEdit", " ", 240, 401);
    Label72 = label("Label72", "설명", 16, 272, 108);
    DescEdit = edit("DescEdit", " ", 272, 401);

    // The toolkit's own OK and Cancel, in the language it was given at start-up.
    OK_Bbtn = new QPushButton(QCoreApplication::translate("QPlatformTheme", "OK"), this);
    OK_Bbtn->setObjectName(QStringLiteral("OK_Bbtn"));
    OK_Bbtn->setGeometry(360, 312, 75, 25);
    OK_Bbtn->setDefault(true);
    Cancel_Bbtn = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), this);
    Cancel_Bbtn->setObjectName(QStringLiteral("Cancel_Bbtn"));
    Cancel_Bbtn->setGeometry(454, 312, 75, 25);

    kv::Dialogs &d = ctx_.dialogs;
    // Their texts go into the action file's one line; a line break goes before any ':' is looked at.
    for (QLineEdit *e : TextEdits()) {
        kv::keepFirstLine(e);
        refuseColon(e);
        // Each of the four text edits gets all three filters, in this order.
        GuardActionFileText(e, ctx_.dialogs);
    }
    connect(BrowseBtn, &QPushButton::clicked, this, guardedSlot(d, [this] { BrowseBtnClick(); }));
    // activated: the user's pick only; a selection set by program changes no box.
    connect(PF_Cb, &QComboBox::activated, this, guardedSlot(d, [this] { PF_CbChange(); }));
    connect(OK_Bbtn, &QPushButton::clicked, this, guardedSlot(d, [this] { OK_BbtnClick(); }));
    connect(Cancel_Bbtn, &QPushButton::clicked, this, guardedSlot(d, [this] { Cancel_BbtnClick(); }));
    fitTexts();
}

void TForm2::showEvent(QShowEvent *event) {
    // When there is no screen, the toolkit keeps its own placement. Otherwise, subtracting the
    // centre of the dialog's rect from the centre of the available area gives the top-left corner
    // that centres the dialog.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

// The order must match the FeatureFlags indices that PF_CbChange, OK_BbtnClick and the file
// commands' Config use. Index i of the flags drives box i.
std::array<QCheckBox *, 7> TForm2::FeatureCbs() const {
    return {DistanceCb, SoundInCb, TouchIrCb, RemoconCb, AccelCb, MotionPlayCb, SoundOutCb};
}

std::array<QLineEdit *, 4> TForm2::TextEdits() const {
    return {AnameEdit, AuthorEdit, EmailEdit, DescEdit};
}

void TForm2::refuseColon(QLineEdit *edit) {
    // Only ':' matches the predicate, and every refusal gets the same message.
    kv::refuseCharacters(
        edit, [](char32_t c) { return c == U':'; },
        [](char32_t) { return QString::fromLatin1(ColonRefused); }, ctx_.dialogs);
}

void TForm2::BrowseBtnClick() {
    // Without a lent file dialog, Browse does nothing.
    if (!BrowseDialog)
        return;
    const QString chosen = BrowseDialog->ExecuteSave(ctx_.dialogs);
    if (chosen.isEmpty())
        return;
    // The extension is forced before the existence check, so the question concerns the file that
    // will actually be written: choosing "/d/a.txt" checks "/d/a.kva".
    const QString path = ForceKvaExtension(chosen);
    const std::string bytes = QFile::encodeName(path).toStdString();
    // Cancelling or refusing returns here, before anything is changed, so FnameEdit and any
    // earlier agreement stay as they were.
    if (!MayReplace(ctx_.dialogs, bytes, path + QStringLiteral(": ") + kv::MsgQ(kv::Msg::FileNotRegular)))
        return;
    FnameEdit->setText(path);
    // Asked once: the Save that follows does not ask again about this very file.
    ReplaceAgreedPath = path;
    // When no file stood there, this stays empty and agreedFile reports nothing. Storing the
    // identity means a different file put at the same path later is not taken for the agreed one.
    ReplaceAgreedFile = FileAt(bytes);
}

void TForm2::PF_CbChange() {
    const int index = PF_Cb->currentIndex();
    // An empty list gives -1. The upper bound keeps PlatformCodeAt within its table.
    if (index < 0 || index >= kv::PlatformCount)
        return;
    const kv::FeatureFlags flags = kv::FeatureFlagsForPlatform(kv::PlatformCodeAt(index));
    const auto boxes = FeatureCbs();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(flags[i] != 0);
}

void TForm2::OK_BbtnClick() {
    // The tabs follow the boxes before the caller looks at the fields, refused or not.
    kv::FeatureFlags flags{};
    const auto boxes = FeatureCbs();
    for (size_t i = 0; i < boxes.size(); ++i)
        flags[i] = boxes[i]->isChecked() ? 1 : 0;
    // editor may be null; then only the dialog closes.
    if (ctx_.editor)
        ctx_.editor->SetTabsFromFlags(flags);
    // The dialog accepts even when required fields are empty; takeHeader refuses them afterwards
    // through Accepted.
    accept();
}

void TForm2::Cancel_BbtnClick() {
    reject();
}

void TForm2::SetLangTexts(bool forConfig) {
    // Without a language file, the captions and font built in the constructor stay.
    if (!ctx_.LangLoaded)
        return;
    const VelmoraTexts &t = ctx_.texts;
    setWindowTitle(t.q(forConfig ? "T55" : "T53"));
    QFont font = this->font();
    font.setFamily(kv::fromCp949(t.LangFontName));
    // A size of zero or less keeps the current point size.
    if (t.LangFontSize > 0)
        font.setPointSize(t.LangFontSize);
    setFont(font);
    // Labels and buttons take their text through different setters, so each control is cast to
    // find which one applies. The font is set on every control listed.
    const std::array<std::pair<QWidget *, const char *>, 14> captions{{
        {Label67, "T67"},
        {Label68, "T68"},
        {Label69, "T69"},
        {Label70, "T70"},
        {Label71, "T71"},
        {Label72, "T72"},
        {BrowseBtn, "T73"},
        {DistanceCb, "T31"},
        {SoundInCb, "T33"},
        {TouchIrCb, "T35"},
        {RemoconCb, "T37"},
        {AccelCb, "T39"},
        {MotionPlayCb, "T45"},
        {SoundOutCb, "T47"},
    }};
    for (const auto &[control, key] : captions) {
        if (auto *l = qobject_cast<QLabel *>(control))
            l->setText(t.q(key));
        else if (auto *b = qobject_cast<QAbstractButton *>(control))
            b->setText(t.q(key));
        control->setFont(font);
    }
    // Fitting runs after the new font is set, so the widths are measured in it.
    fitTexts();
}

void TForm2::fitTexts() {
    // The labels' column; the red marks and everything right of them follow it.
    int markedRight = 0, plainRight = 0;
    // The three labels with red marks are fitted separately from the three plain ones, because the
    // marks stand between the marked labels and the edit column.
    for (QLabel *l : {Label67, Label68, Label69})
        markedRight = std::max(markedRight, kv::fitAlone(l));
    for (QLabel *l : {Label70, Label71, Label72})
        plainRight = std::max(plainRight, kv::fitAlone(l));
    const int labelGap = 4, markGap = 6;
    int marksRight = 0; // a mark, too, is wider in some fonts than as laid out
    for (QLabel *mark : {Label7, Label8, Label9}) {
        // A mark only ever moves right: to 4 pixels past the widest marked label, or it stays at
        // its own x.
        mark->move(std::max(mark->x(), markedRight + labelGap), mark->y());
        marksRight = std::max(marksRight, kv::fitAlone(mark));
    }
    // The column never moves left of the current edit x. For example, with the edits at 128, marks
    // ending at 124 and plain labels ending at 110, the column is max(128, 130, 114) = 130, a
    // shift of 2.
    const int column = std::max({AnameEdit->x(), marksRight + markGap, plainRight + labelGap});
    const int shift = column - AnameEdit->x();
    std::vector<QWidget *> right{AnameEdit, FnameEdit, BrowseBtn, PF_Cb, AuthorEdit, EmailEdit, DescEdit};
    for (QCheckBox *c : FeatureCbs())
        right.push_back(c);
    for (QWidget *w : right)
        w->move(w->x() + shift, w->y());
    // The dialog grows by the same shift, so the right margin is kept after everything moves
    // right.
    setFixedSize(width() + shift, height());
    for (QPushButton *b : {OK_Bbtn, Cancel_Bbtn})
        b->move(b->x() + shift, b->y());
    // Widening keeps the right margin: the long edits grow, the buttons at the right move.
    auto widen = [this](int by) {
        setFixedSize(width() + by, height());
        for (QLineEdit *e : {AnameEdit, EmailEdit, DescEdit})
            e->resize(e->width() + by, e->height());
        for (QPushButton *b : {OK_Bbtn, Cancel_Bbtn})
            b->move(b->x() + by, b->y());
    };

    // The feature boxes in their rows, as far right as the rows reach as laid out.
    const int boxLimit = RemoconCb->x() + RemoconCb->width();
    int over = 0;
    for (const std::vector<kv::RowCell> &row :
         std::vector<std::vector<kv::RowCell>>{{{{DistanceCb}}, {{SoundInCb}}, {{TouchIrCb}}, {{RemoconCb}}},
                                               {{{AccelCb}}},
                                               {{{MotionPlayCb}}, {{SoundOutCb}}}})
        over = std::max(over, kv::fitRow(row, boxLimit) - boxLimit);
    // widen does not touch the file name row, so the file name box and Browse are stretched and
    // moved here as well.
    if (over > 0) {
        widen(over);
        FnameEdit->resize(FnameEdit->width() + over, FnameEdit->height());
        BrowseBtn->move(BrowseBtn->x() + over, BrowseBtn->y());
    }
    // Browse: the file name box gives up room first.
    const int browseLimit = AnameEdit->x() + AnameEdit->width();
    const int browseRight =
        kv::fitRow({{{FnameEdit}, FnameEdit->minimumSizeHint().width()}, {{BrowseBtn}}}, browseLimit);
    if (browseRight > browseLimit)
        widen(browseRight - browseLimit);
    // INT_MAX sets no limit, so the OK and Cancel row never widens the dialog.
    kv::fitRow({{{OK_Bbtn}}, {{Cancel_Bbtn}}}, INT_MAX);
}

void TForm2::FillPlatforms() {
    // Clearing first keeps repeated calls from adding duplicates. Without gPfCb the list stays
    // empty.
    PF_Cb->clear();
    if (!ctx_.gPfCb)
        return;
    for (int i = 0; i < ctx_.gPfCb->count(); ++i)
        PF_Cb->addItem(ctx_.gPfCb->itemText(i));
}

bool TForm2::Accepted() const {
    // A blank is not empty: the stored " " passes.
    return !AnameEdit->text().isEmpty() && !FnameEdit->text().isEmpty() && PF_Cb->currentIndex() > 0;
}
