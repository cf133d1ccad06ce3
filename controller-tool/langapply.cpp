// The language step of start-up: texts, fonts and captions of the window and its pages.
#include "kvdeskwindow.h"

#include "core/codepage.h"
#include "core/inifile.h"
#include "ui/captions.h"
#include "ui/toolkitlanguage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Controls named here that a page does not have are skipped.
const char *const FullFontControls[] = {
    "SText2",       "SText3",      "RadioGroup1",  "Label1",      "Label2",      "Label3",   "Label7",
    "UpArrowBt",    "DownArrowBt", "DeleteBt",     "DelAllBt",    "DownloadBt",  "Label6",   "Label8",
    "LabelRemocon", "DownloadTs",  "DiagnosticTs", "ZeropointTs", "LabelSeqOfD", "BtZpRead", "BtZpWrite",
    "BtSetDefault", "BtLoadFile",  "BtSaveFile",   "ZpGB",        "BitBtn1",     "IrBtn_A",  "IrBtn_LR",
    "IrBtn_U",      "IrBtn_RR",    "IrBtn_B",      "IrBtn_L",     "IrBtn_C",     "IrBtn_R",  "IrBtn_LA",
    "IrBtn_D",      "IrBtn_RA",    "IrBtn_1",      "IrBtn_2",     "IrBtn_3",     "IrBtn_4",  "IrBtn_5",
    "IrBtn_6",      "IrBtn_7",     "IrBtn_8",      "IrBtn_9",     "IrBtn_STAR",  "IrBtn_0",  "IrBtn_SHARP"};
// These controls take the language family but keep the application's laid-out point size, while
// those in FullFontControls take both the language family and the language size.
const char *const NameFontControls[] = {
    "PortOpenBt",   "BtPortScan",  "BtCallTs",   "BtCallVm",   "BtStep1",    "BtStep1Stop",
    "BtStep2",      "BtStep2Stop", "FwVerLabel", "PfLabel",    "Pf2Label",   "SnLabel",
    "ErrLabel",     "BtSend",      "TabSheet1",  "TabSheet2",  "TabSheet3",  "BtErrRead",
    "IdRangeLabel", "LabelCId",    "LabelNId",   "BtChangeID", "LabelKeyDes"};
// These keep the laid-out family and take only the language size.
const char *const SizeFontControls[] = {"StatusBar1", "SNEdit"};
// These keep the laid-out family and are always set to 9 points, whatever the language file says.
const char *const Size9Controls[] = {"DirTree1", "FileListBox1"};

// Searches the whole subtree of root by object name and gives the first match, or nullptr when
// there is none; every caller below checks for nullptr.
QWidget *control(QWidget *root, const char *name) {
    return root->findChild<QWidget *>(QString::fromLatin1(name));
}

void setCaption(QWidget *root, const char *name, const QString &text) {
    if (QWidget *c = control(root, name))
        kv::setCaption(c, text);
}

// Sets header titles, then pixel widths, on a tree, table or other item view. A missing control,
// or one of another kind, is left untouched: qobject_cast of nullptr or of a non-view gives
// nullptr, so the else branch returns.
void setColumns(QWidget *root, const char *name, const QStringList &titles, const QList<int> &widths) {
    QWidget *c = control(root, name);
    if (auto *tree = qobject_cast<QTreeWidget *>(c)) {
        tree->setHeaderLabels(titles);
    } else if (auto *table = qobject_cast<QTableWidget *>(c)) {
        table->setHorizontalHeaderLabels(titles);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(c); view && view->model()) {
        for (int i = 0; i < titles.size() && i < view->model()->columnCount(); ++i)
            view->model()->setHeaderData(i, Qt::Horizontal, titles[i]);
    } else {
        return;
    }
    // Reaching this line means c passed one of the three casts above, and each of those types is
    // an item view.
    auto *view = static_cast<QAbstractItemView *>(c);
    // Widths go only to tree and table views, which include the two widget classes; any other item
    // view keeps its widths.
    if (auto *tree = qobject_cast<QTreeView *>(view))
        for (int i = 0; i < widths.size(); ++i)
            tree->setColumnWidth(i, widths[i]);
    else if (auto *table = qobject_cast<QTableView *>(view))
        for (int i = 0; i < widths.size(); ++i)
            table->setColumnWidth(i, widths[i]);
}

} // namespace

void KvdeskWindow::languageStep() {
    texts.LangLoaded = false;
    // Only a file that reads as text is a language file: anything else of its name (a folder, a file that
    // fails to read, UTF-16 text) gives the built-in texts, as no file does.
    const kv::IniFile file(QFile::encodeName(QDir(exeDir_).filePath("lang_kvd.ini")).toStdString());
    // The toolkit's own language is set from the same file object whether or not the file was
    // read, before the branch.
    kv::useToolkitLanguage(file);
    if (file.wasRead()) {
        texts.loadFile(file);
        ApplyLangFonts();
        // ApplyLangCaptions runs after ApplyLangFonts, so the family it gives StatusBar1, SNEdit,
        // DirTree1 and FileListBox1 replaces the laid-out family those controls got there.
        ApplyLangCaptions();
    } else {
        // In this branch only the title is set, and every other caption keeps its laid-out text.
        // Fonts still get the default family and size that setBuiltIn stores.
        texts.setBuiltIn();
        kv::setProgramTitle(this, texts.q("T1"));
        ApplyLangFonts();
    }
}

void KvdeskWindow::ApplyLangFonts() {
    // The character-set number means nothing to the fonts here; it is kept but not applied.
    const QFont laidOut = QApplication::font();
    // LangFontName holds code page 949 bytes, either from the file's FONT entry or the default,
    // and must be turned into a QString before use.
    const QString family = kv::fromCp949(texts.LangFontName);
    // Every control gets name and size set explicitly, so that the window's font does not spread to
    // the controls meant to keep their laid-out name or size.
    auto apply = [&](QWidget *c, const QString &name, int points) {
        if (!c)
            return;
        // Starts from the control's current font, so weight, style and other attributes survive;
        // only the family changes, and the size when it is positive.
        QFont f = c->font();
        f.setFamily(name);
        if (points > 0) // a size that is no size keeps the current one
            f.setPointSize(points);
        c->setFont(f);
    };

    // The window takes the language family and size; children that are not listed inherit them
    // through Qt's font propagation.
    apply(this, family, texts.LangFontSize);
    for (const char *n : FullFontControls)
        apply(control(this, n), family, texts.LangFontSize);
    for (const char *n : NameFontControls)
        apply(control(this, n), family, laidOut.pointSize());
    for (const char *n : SizeFontControls)
        apply(control(this, n), laidOut.family(), texts.LangFontSize);
    for (const char *n : Size9Controls)
        apply(control(this, n), laidOut.family(), 9);
    // ListView1 gets a fixed family at 8 points, independent of both the language file and the
    // laid-out font.
    if (QWidget *lv = control(this, "ListView1")) {
        QFont f = lv->font();
        f.setFamily("Microsoft Sans Serif");
        f.setPointSize(8);
        lv->setFont(f);
    }
}

void KvdeskWindow::ApplyLangCaptions() {
    // Each key's code page 949 bytes are converted to a QString; a key with no text and no default
    // gives an empty caption.
    auto t = [this](const char *key) { return texts.q(key); };
    kv::setProgramTitle(this, t("T1"));
    setCaption(this, "SText2", t("T2"));
    setCaption(this, "SText3", t("T3"));
    setCaption(this, "PortOpenBt", t("T4"));
    setCaption(this, "BtPortScan", t("T6"));
    setCaption(this, "RadioGroup1", t("T9"));
    // The radio group is found by its own type rather than through control(), and its two choices
    // take T10 and T11 in that order.
    if (auto *rg = findChild<RadioGroup *>("RadioGroup1"))
        rg->setItems({t("T10"), t("T11")});
    setCaption(this, "Label1", t("T12"));
    setCaption(this, "Label2", t("T13"));
    setCaption(this, "Label3", t("T16"));
    setCaption(this, "Label7", t("T17"));
    // ListView1 gets two column titles, 45 and 225 pixels wide.
    setColumns(this, "ListView1", {t("T18"), t("T19")}, {45, 225});
    setCaption(this, "UpArrowBt", t("T50"));
    setCaption(this, "DownArrowBt", t("T51"));
    setCaption(this, "DeleteBt", t("T20"));
    setCaption(this, "DelAllBt", t("T21"));
    setCaption(this, "DownloadBt", t("T22"));
    setCaption(this, "Label6", t("T31"));
    setCaption(this, "Label8", t("T32"));
    // ApplyLangFonts left these four controls on the laid-out family; here they take the language
    // family and keep their sizes. This happens only when a file was read.
    for (const char *n : {"StatusBar1", "SNEdit", "DirTree1", "FileListBox1"})
        if (QWidget *c = control(this, n)) {
            QFont f = c->font();
            f.setFamily(kv::fromCp949(texts.LangFontName));
            c->setFont(f);
        }
    setCaption(this, "LabelRemocon", t("T60"));
    setCaption(this, "DownloadTs", t("T61"));
    setCaption(this, "DiagnosticTs", t("T62"));
    setCaption(this, "ZeropointTs", t("T63"));
    setCaption(this, "BtCallTs", t("T64"));
    setCaption(this, "BtCallVm", t("T65"));
    setCaption(this, "BtStep1", t("T66"));
    // Both stop buttons share T68, just as PfLabel and Pf2Label share T72 below.
    setCaption(this, "BtStep1Stop", t("T68"));
    setCaption(this, "BtStep2", t("T67"));
    setCaption(this, "BtStep2Stop", t("T68"));
    setCaption(this, "FwVerLabel", t("T71"));
    setCaption(this, "PfLabel", t("T72"));
    setCaption(this, "Pf2Label", t("T72"));
    setCaption(this, "SnLabel", t("T74"));
    setCaption(this, "ErrLabel", t("T123"));
    setCaption(this, "BtSend", t("T73"));
    setCaption(this, "TabSheet1", t("T119"));
    setCaption(this, "TabSheet2", t("T120"));
    setCaption(this, "TabSheet3", t("T121"));
    // "Error code" + "read": T25 is the word the language file has for reading.
    setCaption(this, "BtErrRead", t("T123") + " " + t("T25"));
    setCaption(this, "IdRangeLabel", t("T124"));
    setCaption(this, "LabelCId", t("T125"));
    setCaption(this, "LabelNId", t("T126"));
    setCaption(this, "BtChangeID", t("T127"));
    setCaption(this, "LabelKeyDes", t("T128"));
    setCaption(this, "LabelSeqOfD", t("T152"));
    setCaption(this, "BtZpRead", t("T162"));
    setCaption(this, "BtZpWrite", t("T163"));
    setCaption(this, "BtSetDefault", t("T164"));
    setCaption(this, "BtLoadFile", t("T165"));
    setCaption(this, "BtSaveFile", t("T166"));
    setCaption(this, "ZpGB", t("T168"));
    setCaption(this, "BitBtn1", t("T169"));
}
