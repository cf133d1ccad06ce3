// The language step of start-up: built-in texts, or texts, font and captions from lang_vm.ini.
#include "velmorawindow.h"

#include "core/codepage.h"
#include "core/inifile.h"
#include "ui/captions.h"
#include "ui/toolkitlanguage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

QWidget *control(QWidget *root, const char *name) {
    return root->findChild<QWidget *>(QString::fromLatin1(name));
}

// Caption rows: control and key; a null key means the font only.
struct Row {
    const char *control;
    const char *key;
};

const Row CaptionRows[] = {
    {"SText2", "T2"},        {"SText3", "T3"},        {"PortOpenBt", "T4"},      {"BtPortScan", "T6"},
    {"NewSbtn", "T7"},       {"OpenSbtn", "T8"},      {"SaveSbtn", "T9"},        {"SaveasSbtn", "T10"},
    {"ConfigSbtn", "T11"},   {"DownloadSbtn", "T12"}, {"ActionNameEdit", "T13"}, {"Label1", "T14"},
    {"PFLabel", "T15"},      {"Label4", "T16"},       {"ListView1", nullptr},    {"Label3", "T22"},
    {"StNameEdit", nullptr}, {"StDescEdit", nullptr}, {"Label5", "T23"},         {"AddStSbtn", "T24"},
    {"DelStSbtn", "T25"},    {"UpdateStSbtn", "T26"}, {"PageControl1", nullptr}, {"PageControl2", nullptr},
    {"GroupBox1", "T27"},    {"GroupBox2", "T28"},    {"NoConditionTs", "T29"},  {"SText30", "T30"},
    {"DistanceTs", "T31"},   {"SText32", "T32"},      {"SoundInTs", "T33"},      {"SText34", "T34"},
    {"TouchIrTs", "T35"},    {"SText36", "T36"},      {"RemoconTs", "T37"},      {"SText38", "T38"},
    {"AccelTs", "T39"},      {"SText40", "T40"},      {"SText41", "T41"},        {"SText42", "T42"},
    {"NoExcutionTs", "T43"}, {"SText44", "T44"},      {"MotionPlayTs", "T45"},   {"SText46", "T46"},
    {"SoundOutTs", "T47"},   {"SText48", "T48"},      {"DelayTimeTs", "T49"},    {"SText50", "T50"},
    {"JumpIndexTs", "T51"},  {"SText52", "T52"},      {"HyperlinkCb", nullptr},
};

} // namespace

void VelmoraWindow::languageStep() {
    // Only a file that reads as text is a language file: anything else of its name (a folder, a file that
    // fails to read, UTF-16 text) gives the built-in texts, as no file does.
    const kv::IniFile file(QFile::encodeName(QDir(exeDir_).filePath("lang_vm.ini")).toStdString());
    kv::useToolkitLanguage(file);
    if (!file.wasRead()) {
        texts.setBuiltIn();
        return;
    }
    LangLoaded = true;
    texts.loadFile(file); // a bad CHSET or FSIZE ends the step here
    ApplyLangCaptions();
}

void VelmoraWindow::ApplyLangCaptions() {
    kv::setProgramTitle(this, texts.q("T1"));
    // The character-set number means nothing to the fonts here; it is kept but not applied.
    const QString family = kv::fromCp949(texts.LangFontName);
    for (const Row &row : CaptionRows) {
        QWidget *c = control(this, row.control);
        if (!c)
            continue;
        if (row.key) {
            // The action-name box shows its caption after a blank.
            kv::setCaption(c, (c == ActionNameEdit ? QStringLiteral(" ") : QString()) + texts.q(row.key));
        } else if (c == ListView1) {
            ListView1->clear();
            ListView1->setColumnCount(0);
            ListView1->setHeaderLabels(
                {texts.q("T17"), texts.q("T18"), texts.q("T19"), texts.q("T20"), texts.q("T21")});
            const int widths[] = {38, 65, 140, 200, 200};
            for (int i = 0; i < 5; ++i)
                ListView1->setColumnWidth(i, widths[i]);
        }
        QFont f = c->font();
        f.setFamily(family);
        if (texts.LangFontSize > 0) // a size that is no size keeps the current one
            f.setPointSize(texts.LangFontSize);
        c->setFont(f);
    }
}
