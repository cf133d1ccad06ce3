// KVdesk's window frame: the program INI read at start and written at close, the language texts and
// fonts, the layout, and the editor buttons.
#include "downloadpage.h"
#include "kvdeskwindow.h"
#include "memo.h"
#include "radiogroup.h"

#include "boxtitle.h"
#include "specialfile.h"
#include "textroom.h"

#include "core/codepage.h"
#include "core/inifile.h"
#include "core/regularfile.h"
#include "ui/programfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <cstring>
#include <memory>

namespace {

QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Writes a file of code page 949 bytes given as UTF-8 text.
void writeCp949(const QString &path, const char *utf8) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const std::string bytes = kv::cp949FromUtf8(utf8);
    f.write(bytes.data(), qint64(bytes.size()));
}

// A translator's English file: texts longer than the built-in ones, in a font of its own.
const char *const EnglishLanguage =
    "[CONFIG]\nFONT=Arial\nCHSET=0\nFSIZE=9\n[TEXT]\nT1=Kavenor Tool\nT2=COM Port\nT3=Baud Rate\n"
    "T4=Open Port\nT5=Close Port\nT6=Port Scan\nT9=Data Type\nT10=Motion File (*.kvm)\n"
    "T11=Action File (*.kva)\nT12=Directory\nT13=File\nT16=Files to Download\nT17=Memory Space\nT18=No.\n"
    "T19=File Name\nT20=Delete\nT21=Delete All\nT22=Download\nT25=Read\nT31=Memory\nT32=Exceeded\n"
    "T50=Move Up\nT51=Move Down\nT60=Remote Control\nT61=Download Tool\nT62=Diagnostic Tool\n"
    "T63=Zeropoint Tool\nT64=Tessaline\nT65=Velmora\nT66=Check vSM(QRT) Connections\n"
    "T67=Scan and Check vSM(QRT) ID\nT68=STOP\nT71=Firmware Version\nT72=Platform\nT73=Send\n"
    "T74=Serial Number\nT97=Check vSM(QRT) Connections\nT98=Checking vSM(QRT) communication...\n"
    "T101=Test the next ID (current ID [\nT102= ])\nT119=1.Check Error Code\nT120=2.Check vSM(QRT)\n"
    "T121=3.Check Assembly\nT123=Error Code\nT124=IDs to Check\nT125=Current ID\nT126=New ID\n"
    "T127=Change ID\nT128=* Keyboard control :  [ decrease , ]  increase\nT152=Sequence of diagnostic\n"
    "T162=Read Zeropoint\nT163=Write Zeropoint\nT164=Default Zeropoint\nT165=Load File\nT166=Save File\n"
    "T168=Zeropoint Data\nT169=Check Basic Posture\n";

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString firstMemoLine(QTextEdit *m) {
    return m->document()->firstBlock().text();
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

    kv::ScriptedDialogs d;
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const char *name) const { return dir->filePath(QString::fromLatin1(name)); }
    QString iniPath() const { return kv::programIniPath(dir->path()); }
    std::string ini() const { return QFile::encodeName(iniPath()).toStdString(); }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d.messages.clear();
        d.titles.clear();
    }

    void firstRunUsesDefaultsAndWritesEverySlot() {
        {
            KvdeskWindow w(d, dir->path());
            QCOMPARE(w.ComPortBox->currentText(), QString("COM1"));
            QCOMPARE(w.BaudRateBox->currentText(), QString("115200"));
            QCOMPARE(w.st.MotionPaths.size(), size_t(40));
            QCOMPARE(w.st.ActionPaths.size(), size_t(10));
            QCOMPARE(w.st.MotionCount + w.st.ActionCount, 0);
            QCOMPARE(kv::fromCp949(w.st.LastMotionPath), dir->path() + "/");
            QCOMPARE(kv::fromCp949(w.st.LastActionPath), dir->path() + "/");
            w.FormClose();
        }
        kv::IniFile f(ini());
        QCOMPARE(f.readString("RS-232", "COM Port", "?"), std::string("COM1"));
        QCOMPARE(f.readString("RS-232", "Baud rate", "?"), std::string("12"));
        QCOMPARE(f.readString("Config", "Num of Motions", "?"), std::string("40"));
        QCOMPARE(f.readString("Config", "Num of Actions", "?"), std::string("10"));
        for (int n : {1, 40}) {
            const std::string sec = "MotionFile" + std::to_string(n);
            QVERIFY(f.valueExists(sec, "FileName"));
            QCOMPARE(f.readString(sec, "FileName", "?"), std::string());
            for (const char *k : {"FileSize", "Platform", "Num of vSMs", "Num of scene", "Running time"})
                QCOMPARE(f.readString(sec, k, "?"), std::string("0"));
        }
        QVERIFY(!f.sectionExists("MotionFile41"));
        QCOMPARE(f.readString("ActionFile10", "Num of st.", "?"), std::string("0"));
        QVERIFY(!f.sectionExists("ActionFile11"));
        // The INI bears the running program's name (here the test's), not a fixed one.
        QCOMPARE(QDir(dir->path()).entryList({"*.INI", "*.ini"}, QDir::Files),
                 QStringList{QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".INI"});
    }

    // Only a regular file is read as the program INI; a FIFO, a link to an endless device or a folder in its
    // place reads as a missing INI and start-up takes the defaults at once.
    void programIniThatIsNoFile_data() { noFileRows(); }
    void programIniThatIsNoFile() {
        std::unique_ptr<FedFifo> fifo;
        if (!placeNoFileRow(iniPath(), "[RS-232]\r\nCOM Port=COM7\r\n", fifo))
            return;
        KvdeskWindow w(d, dir->path());
        QCOMPARE(w.ComPortBox->currentText(), QString("COM1"));
        QCOMPARE(w.BaudRateBox->currentText(), QString("115200"));
        QCOMPARE(w.st.MotionPaths.size(), size_t(40));
        QCOMPARE(w.st.ActionPaths.size(), size_t(10));
        QVERIFY(!fifo || !fifo->wasRead());
        QVERIFY(d.messages.isEmpty());
    }

    // Nor is anything but a regular file written as the program INI: the close says why it kept the settings,
    // and nothing reaches a FIFO's reader or a device.
    void settingsNotSavedOntoNoFile_data() { noFileToSaveRows(); }
    void settingsNotSavedOntoNoFile() {
        Listener listener;
        QVERIFY(listener.place(iniPath()));
        {
            KvdeskWindow w(d, dir->path());
            w.FormClose();
        }
        QCOMPARE(d.messages, QStringList{"Unable to write to " + iniPath() + u("\n일반 파일이 아닙니다.")});
        QCOMPARE(listener.heard(), QByteArray());
    }

    void iniNameReplacesTheExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ini");
        QTest::newRow("none") << "/opt/kv/kvdesk"
                              << "/opt/kv/kvdesk.INI";
        QTest::newRow("one") << "/opt/kv/KVdesk.exe"
                             << "/opt/kv/KVdesk.INI";
        QTest::newRow("the last of two") << "/opt/kv/kv.desk.bin"
                                         << "/opt/kv/kv.desk.INI";
        QTest::newRow("a dot in the folder only") << "/opt/kv.1/kvdesk"
                                                  << "/opt/kv.1/kvdesk.INI";
        QTest::newRow("lower-case ini") << "zp.ini"
                                        << "zp.INI";
    }
    void iniNameReplacesTheExtension() {
        QFETCH(QString, path);
        QTEST(kv::withIniExtension(path), "ini");
    }

    // The same with a UTF-8 byte-order mark at the start, as text editors often write: it hides nothing of
    // the first section, and the file keeps it.
    void storedSettingsRoundTrip_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("plain") << QByteArray();
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF");
    }
    void storedSettingsRoundTrip() {
        QFETCH(QByteArray, mark);
        writeCp949(iniPath(), "[RS-232]\nCOM Port=/dev/ttyUSB3\nBaud rate=7\n"
                              "[Config]\nNum of Motions=5\nNum of Actions=2\n"
                              "Lastest Motion Path=/home/kim/모션/\nLastest Action Path=/tmp/\n"
                              "[MotionFile1]\nFileName=\nFileSize=99\nPlatform=3\n"
                              "[MotionFile2]\nFileName=/home/kim/모션/걷기.kvm\nFileSize=321\n"
                              "Platform=110\nNum of vSMs=16\nNum of scene=4\nRunning time=zz\n"
                              "[MotionFile6]\nFileName=/old/six.kvm\nFileSize=66\n"
                              "[MotionFile40]\nFileName=/old/forty.kvm\n"
                              "[ActionFile2]\nFileName=/a/b.kva\nNum of st.=12\n");
        if (!mark.isEmpty())
            QVERIFY(putBytes(iniPath(), mark + readAll(iniPath())));
        const QByteArray six = "[MotionFile6]\nFileName=/old/six.kvm\nFileSize=66\n";
        {
            KvdeskWindow w(d, dir->path());
            QCOMPARE(w.ComPortBox->currentText(), QString("/dev/ttyUSB3"));
            QCOMPARE(w.BaudRateBox->currentText(), QString("14400"));
            QCOMPARE(w.st.MaxMotions, 5);
            QCOMPARE(w.st.MotionPaths.size(), size_t(5));
            QCOMPARE(kv::fromCp949(w.st.LastMotionPath), u("/home/kim/모션/"));
            // A free first slot is closed up: the stored file moves to slot 0 and the free slot holds zeros.
            QCOMPARE(w.st.MotionCount, 1);
            QCOMPARE(kv::fromCp949(w.st.MotionPaths[0]), u("/home/kim/모션/걷기.kvm"));
            QCOMPARE(w.st.MotionFileSize[0], 321);
            QCOMPARE(w.st.MotionPlatform[0], 110);
            QCOMPARE(w.st.MotionServoCount[0], 16);
            QCOMPARE(w.st.MotionSceneCount[0], 4);
            QCOMPARE(w.st.MotionRunTime[0], 0); // not a number
            QVERIFY(w.st.MotionPaths[1].empty());
            QCOMPARE(w.st.MotionFileSize[1], 0);
            QCOMPARE(w.st.MotionPlatform[1], 0);
            QCOMPARE(w.st.ActionCount, 1);
            QCOMPARE(w.st.ActionStatementCount[0], 12);

            w.st.MotionPaths[4] = kv::cp949FromUtf8("/new/다섯.kvm");
            w.st.MotionFileSize[4] = 55;
            w.ComPortBox->setEditText("COM7");
            w.FormClose();
        }
        const QByteArray after = readAll(iniPath()).replace("\r", "");
        QVERIFY2(after.startsWith(mark + "[RS-232]\n"), after.left(40).constData());
        QCOMPARE(after.count("[RS-232]"), 1);
        QVERIFY2(after.contains(six), after.constData()); // beyond the slot count: untouched
        QVERIFY(after.contains("[MotionFile40]\nFileName=/old/forty.kvm\n"));
        kv::IniFile f(ini());
        QCOMPARE(f.readString("RS-232", "COM Port", ""), std::string("COM7"));
        QCOMPARE(f.readString("RS-232", "Baud rate", ""), std::string("7"));
        QCOMPARE(f.readString("MotionFile1", "FileSize", ""), std::string("321"));
        QCOMPARE(f.readString("MotionFile2", "FileName", "?"), std::string());
        QCOMPARE(f.readString("MotionFile5", "FileName", ""), kv::cp949FromUtf8("/new/다섯.kvm"));
        QCOMPARE(f.readString("MotionFile5", "FileSize", ""), std::string("55"));
        QCOMPARE(f.readString("Config", "Lastest Motion Path", ""), kv::cp949FromUtf8("/home/kim/모션/"));
        QVERIFY(!f.sectionExists("ActionFile3"));
    }

    void outOfRangeSettingsFallBack_data() {
        QTest::addColumn<QString>("motions");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<int>("maxMotions");
        QTest::addColumn<int>("maxActions");
        QTest::addColumn<QString>("baudText");
        QTest::newRow("above the tables") << "500"
                                          << "51"
                                          << "12" << 100 << 50 << "115200";
        QTest::newRow("negative") << "-3"
                                  << "-1"
                                  << "0" << 0 << 0 << "110";
        QTest::newRow("not numbers") << "forty"
                                     << "1O"
                                     << "fast" << 40 << 10 << "115200";
        QTest::newRow("baud index past the list") << "100"
                                                  << "50"
                                                  << "13" << 100 << 50 << "115200";
        QTest::newRow("baud index negative") << "0"
                                             << "0"
                                             << "-1" << 0 << 0 << "115200";
    }
    void outOfRangeSettingsFallBack() {
        QFETCH(QString, motions);
        QFETCH(QString, actions);
        QFETCH(QString, baud);
        writeCp949(iniPath(),
                   QString("[RS-232]\nBaud rate=%1\n[Config]\nNum of Motions=%2\nNum of Actions=%3\n")
                       .arg(baud, motions, actions)
                       .toUtf8()
                       .constData());
        KvdeskWindow w(d, dir->path());
        QTEST(w.st.MaxMotions, "maxMotions");
        QTEST(w.st.MaxActions, "maxActions");
        QTEST(w.BaudRateBox->currentText(), "baudText");
        QCOMPARE(int(w.st.MotionPaths.size()), w.st.MaxMotions);
        QCOMPARE(int(w.st.ActionPaths.size()), w.st.MaxActions);
        QVERIFY(d.messages.isEmpty());
    }

    void layoutMatchesTheWindow() {
        KvdeskWindow w(d, dir->path());
        QCOMPARE(w.size(), QSize(963, 675));
        QWidget *client = w.centralWidget();
        auto at = [client](QWidget *c) { return QRect(c->mapTo(client, QPoint(0, 0)), c->size()); };
        QCOMPARE(at(w.CnInfoPanel), QRect(0, 0, 963, 48));
        // The editor buttons end the row as laid out, alike, 4 apart; they gave up room to the port box and
        // the platform field, which show a whole device path and every platform text.
        QCOMPARE(at(w.BtCallVm).right(), 824 + 114 - 1);
        QCOMPARE(at(w.BtCallVm).left() - at(w.BtCallTs).right() - 1, 4);
        QCOMPARE(w.BtCallTs->size(), w.BtCallVm->size());
        QCOMPARE(at(w.BtCallTs).top(), 4);
        QCOMPARE(w.BtCallTs->height(), 38);
        QCOMPARE(at(w.PageControl1), QRect(1, 49, 791, 464));
        QCOMPARE(at(w.RemoconPanel).topLeft(), QPoint(798, 56));
        QCOMPARE(at(w.Panel3).topLeft(), QPoint(-1, 513));
        QCOMPARE(w.Memo1->size(), QSize(779, 92));
        QCOMPARE(at(w.PanelVer), QRect(794, 594, 152, 23));
        QCOMPARE(w.PanelVer->text(), QString("Ver. 1.13"));
        QCOMPARE(w.PageControl1->count(), 3);
        QCOMPARE(w.PageControl1->widget(0), w.DownloadTs);
        QCOMPARE(w.PageControl1->widget(1), w.DiagnosticTs);
        QCOMPARE(w.PageControl1->widget(2), w.ZeropointTs);
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.statusBar(), w.StatusBar1);
        QVERIFY(w.gPfCb->isHidden());
        QVERIFY(w.OpenPortImage->isHidden() && w.ClosePortImage->isHidden());
        QVERIFY(!w.BtCallTs->icon().isNull() && !w.BtCallVm->icon().isNull());
        for (const char *name :
             {"CnInfoPanel", "SText2",       "ComPortBox",  "SText3",        "BaudRateBox",    "PortOpenBt",
              "BtPortScan",  "FwVerLabel",   "FwVerEdit",   "SnLabel",       "SNEdit",         "PfLabel",
              "PfEdit",      "ErrLabel",     "ErrCodeEdit", "OpenPortImage", "ClosePortImage", "BtCallTs",
              "BtCallVm",    "PageControl1", "DownloadTs",  "DiagnosticTs",  "ZeropointTs",    "RemoconPanel",
              "Panel3",      "Memo1",        "PanelVer",    "StatusBar1",    "gPfCb"})
            QVERIFY2(w.findChild<QWidget *>(name), name);
        QCOMPARE(w.BaudRateBox->count(), 13);
        QCOMPARE(w.BaudRateBox->itemText(0), QString("110"));
        // The platform names: 51 of them, built from the texts in force.
        QCOMPARE(w.gPfCb->count(), 51);
        QCOMPARE(w.gPfCb->itemText(13), u("MZ-110  5장"));
        QCOMPARE(w.gPfCb->itemText(50), u("MZ-160  9~11장"));
        if (w.diagPage->DiagPfCb1) {
            QCOMPARE(w.diagPage->DiagPfCb1->count(), 51);
            QCOMPARE(w.diagPage->DiagPfCb1->itemText(45), w.gPfCb->itemText(45));
        }
    }

    // A language file's texts show whole on every page, also the captions that buttons take later, and
    // nothing covers a neighbour that the laid-out window leaves uncovered.
    void languageTextsShowWhole() {
        KvdeskWindow laidOut(d, dir->path());
        writeCp949(path("lang_kvd.ini"), EnglishLanguage);
        KvdeskWindow w(d, dir->path());
        for (KvdeskWindow *k : {&laidOut, &w}) {
            k->show();
            // Shown by the port-open sequence.
            for (QPushButton *b : {k->diagPage->BtStep1, k->diagPage->BtStep1Stop, k->diagPage->BtStep2,
                                   k->diagPage->BtStep2Stop})
                b->show();
        }
        // Captions the buttons take while the port is open and while a check runs.
        const QList<QList<std::pair<QPushButton *, QString>>> states = {
            {},
            {{w.PortOpenBt, w.texts.q("T5")},
             {w.diagPage->BtStep1, w.texts.q("T98")},
             {w.diagPage->BtStep2, w.texts.q("T101") + "30" + w.texts.q("T102")}},
        };
        for (const auto &state : states) {
            for (const auto &[button, caption] : state)
                button->setText(caption);
            for (int page = 0; page < w.PageControl1->count(); ++page) {
                for (int sheet = 0; sheet < w.diagPage->PageControl2->count(); ++sheet) {
                    for (KvdeskWindow *k : {&laidOut, &w}) {
                        k->PageControl1->setCurrentIndex(page);
                        k->diagPage->PageControl2->setCurrentIndex(sheet);
                    }
                    QCOMPARE(rig::textsCut(&laidOut).join("; "), QString());
                    QCOMPARE(rig::textsCut(&w).join("; "), QString());
                    QCOMPARE(rig::newOverlaps(&w, &laidOut).join("; "), QString());
                }
            }
        }
        // The window keeps its size when the texts fit in it.
        QCOMPARE(laidOut.size(), QSize(963, 675));
    }

    void builtInTextsWithoutLanguageFile() {
        KvdeskWindow w(d, dir->path());
        QVERIFY(!w.texts.LangLoaded);
        QCOMPARE(w.windowTitle(), u("카베노르 도구"));
        QCOMPARE(w.PortOpenBt->text(), u("포트열기"));
        QCOMPARE(w.BtPortScan->text(), u("포트검색")); // the laid-out caption stays
        QCOMPARE(w.PageControl1->tabText(0), u("다운로드 도구"));
        QCOMPARE(firstMemoLine(w.Memo1), w.texts.q("T156"));
        QVERIFY(w.texts.q("T156").startsWith(u("PC 케이블로")));
        QCOMPARE(w.texts.q("EC1S"), u("전원 스위치를 껐다가 켠 다음 다시 시도해 보세요"));
        QCOMPARE(w.texts.q("EC8S"), w.texts.q("EC7S"));
        QCOMPARE(w.texts.q("T82"), u("응답없는 vSM(QRT)가 "));
        for (int k = 0; k < 12; ++k)
            QCOMPARE(w.texts.q(("T" + std::to_string(200 + k)).c_str()), QString::number(k + 1) + u("장"));
        for (const char *empty : {"T2", "T3", "T6", "T21", "T22", "EC3S", "EC4S", "EC9S", "T60"})
            QVERIFY2(w.texts.get(empty).empty(), empty);
        QCOMPARE(w.texts.LangFontName, std::string("Arial"));
        QCOMPARE(int(w.texts.LangCharset), 1);
        QCOMPARE(w.texts.LangFontSize, 8);
        QCOMPARE(w.font().family(), QString("Arial"));
        QCOMPARE(w.SText2->font().pointSize(), 8);
        QVERIFY(w.StatusBar1->font().family() != "Arial");
        QVERIFY(w.SNEdit->font().family() != "Arial");
        QCOMPARE(w.SNEdit->font().pointSize(), 8);
    }

    void emptyLanguageFileGivesKeyDefaults() {
        writeCp949(path("lang_kvd.ini"), "");
        KvdeskWindow w(d, dir->path());
        QVERIFY(w.texts.LangLoaded);
        QCOMPARE(w.windowTitle(), QString());
        // Qt adds the display name to a title, and gives an empty title the program's name when none is set.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString());
        QCOMPARE(w.PageControl1->tabText(0), QString("Download Tool"));
        QCOMPARE(w.PageControl1->tabText(1), QString("Diagnostic Tool"));
        QCOMPARE(w.PageControl1->tabText(2), QString("Zeropoint Tool"));
        QCOMPARE(w.BtCallTs->text(), QString("Tessaline"));
        QCOMPARE(w.BtCallVm->text(), QString("Velmora"));
        for (QWidget *c : {static_cast<QWidget *>(w.SText2), static_cast<QWidget *>(w.SText3),
                           static_cast<QWidget *>(w.FwVerLabel), static_cast<QWidget *>(w.ErrLabel)})
            QCOMPARE(static_cast<QLabel *>(c)->text(), QString());
        QCOMPARE(w.PortOpenBt->text(), QString());
        QCOMPARE(w.BtPortScan->text(), QString());
        if (auto *l = w.findChild<QLabel *>("LabelRemocon"))
            QCOMPARE(l->text(), QString("Remocon"));
        if (auto *b = w.findChild<QPushButton *>("BtStep2"))
            QCOMPARE(b->text(), QString("Scan and Check vSM(QRT) ID"));
        if (auto *b = w.findChild<QPushButton *>("BtErrRead"))
            QCOMPARE(b->text(), QString(" "));
        QCOMPARE(w.texts.get("T152"), std::string("Sequence of diagnostic"));
        QCOMPARE(w.texts.get("T95"), std::string("ClosePort"));
        QCOMPARE(w.texts.get("EC255"), std::string());
        QCOMPARE(w.texts.LangFontName, std::string("Arial"));
        QCOMPARE(int(w.texts.LangCharset), 1);
        QCOMPARE(w.texts.LangFontSize, 8);
        QVERIFY(firstMemoLine(w.Memo1).isEmpty()); // T156 is empty without a built-in table
        QCOMPARE(w.gPfCb->itemText(13), QString("MZ-110  "));
    }

    // Only a regular file is a language file: anything else in its place gives the built-in texts.
    void languageFileThatIsNoFileIsIgnored_data() { noFileRows(); }
    void languageFileThatIsNoFileIsIgnored() {
        std::unique_ptr<FedFifo> fifo;
        if (!placeNoFileRow(path("lang_kvd.ini"), "[TEXT]\r\nT1=read\r\n", fifo))
            return;
        KvdeskWindow w(d, dir->path());
        QVERIFY(!fifo || !fifo->wasRead());
        QVERIFY(!w.texts.LangLoaded);
        QCOMPARE(w.windowTitle(), u("카베노르 도구"));
        QCOMPARE(w.PortOpenBt->text(), u("포트열기"));
        QCOMPARE(firstMemoLine(w.Memo1), w.texts.q("T156"));
        QVERIFY(!w.texts.q("T156").isEmpty());
    }

    // A language file that stands there but cannot be read as text gives the built-in texts, as a missing one
    // does, and stays as it was.
    void unreadableLanguageFile_data() { unreadableRows(); }
    void unreadableLanguageFile() {
        QVERIFY(placeUnreadableRow(path("lang_kvd.ini"), "[TEXT]\r\nT1=read\r\nT4=open\r\n"));
        const QByteArray before = heldAt(path("lang_kvd.ini"));
        {
            KvdeskWindow w(d, dir->path());
            QVERIFY(!w.texts.LangLoaded);
            QCOMPARE(w.windowTitle(), u("카베노르 도구"));
            QCOMPARE(w.PortOpenBt->text(), u("포트열기"));
            QCOMPARE(w.SText2->text(), u("COM포트"));
            QCOMPARE(w.downloadPage->RadioGroup1->items().value(0), u("모션 파일 (*.kvm)"));
            QCOMPARE(firstMemoLine(w.Memo1), w.texts.q("T156"));
            QVERIFY(!w.texts.q("T156").isEmpty());
            w.FormClose();
        }
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(heldAt(path("lang_kvd.ini")), before);
    }

    // Quotes around a value keep the blanks at its ends, which the reader otherwise trims.
    void quotedLanguageTexts() {
        writeCp949(path("lang_kvd.ini"), "[TEXT]\nT1=\" 로봇 도구 \"\nT2=' 포트'\nT4=\"열기'\n");
        KvdeskWindow w(d, dir->path());
        QCOMPARE(w.windowTitle(), u(" 로봇 도구 "));
        QCOMPARE(w.SText2->text(), u(" 포트"));
        QCOMPARE(w.PortOpenBt->text(), u("\"열기'"));
    }

    void languageFileTextsAndFont_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("mark"); // before the first section
        QTest::newRow("charset 129, size 10") << "CHSET=129\nFSIZE=10\n" << 129 << 10 << QByteArray();
        QTest::newRow("not numbers keep the defaults") << "CHSET=hangul\nFSIZE=big\n"
                                                       << 1 << 8 << QByteArray();
        QTest::newRow("UTF-8 byte-order mark") << "CHSET=129\nFSIZE=10\n"
                                               << 129 << 10 << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("UTF-8 byte-order mark twice") << "CHSET=129\nFSIZE=10\n"
                                                     << 129 << 10 << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF");
    }
    void languageFileTextsAndFont() {
        QFETCH(QString, config);
        QFETCH(QByteArray, mark);
        writeCp949(path("lang_kvd.ini"),
                   ("[CONFIG]\nFONT=NanumGothic\n" + config +
                    "[TEXT]\nT1=로봇 도구\nT2=포트\nT4=열기\nT64=모션 편집기\nT61=받기\n"
                    "T123=에러\nT25=읽기\n")
                       .toUtf8()
                       .constData());
        QVERIFY(putBytes(path("lang_kvd.ini"), mark + readAll(path("lang_kvd.ini"))));
        KvdeskWindow w(d, dir->path());
        QTEST(int(w.texts.LangCharset), "charset");
        QFETCH(int, size);
        QCOMPARE(w.windowTitle(), u("로봇 도구"));
        QCOMPARE(w.SText2->text(), u("포트"));
        QCOMPARE(w.PortOpenBt->text(), u("열기"));
        QCOMPARE(w.BtCallTs->text(), u("모션 편집기"));
        QCOMPARE(w.BtCallVm->text(), QString("Velmora"));
        QCOMPARE(w.PageControl1->tabText(0), u("받기"));
        if (auto *b = w.findChild<QPushButton *>("BtErrRead"))
            QCOMPARE(b->text(), u("에러 읽기"));
        QCOMPARE(w.SText2->font().family(), QString("NanumGothic"));
        QCOMPARE(w.SText2->font().pointSize(), size);
        // Name only: the size stays as laid out.
        QCOMPARE(w.PortOpenBt->font().family(), QString("NanumGothic"));
        QCOMPARE(w.PortOpenBt->font().pointSize(), QApplication::font().pointSize());
        // Size from the file, name given by the captions step.
        QCOMPARE(w.StatusBar1->font().pointSize(), size);
        QCOMPARE(w.SNEdit->font().family(), QString("NanumGothic"));
        if (QWidget *lv = w.findChild<QWidget *>("ListView1"))
            QCOMPARE(lv->font().pointSize(), 8);
        if (QWidget *tree = w.findChild<QWidget *>("DirTree1"))
            QCOMPARE(tree->font().pointSize(), 9);
    }

    // A message the program adds beyond the numbered texts has a key of its own: a language file may word it
    // (in code page 949, as every text there); a file without the key leaves it Korean. Its box bears the
    // window's title.
    void languageFileWordsAnAddedMessage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message"); // %1: the port
        QTest::addColumn<QString>("title");
        const QString builtIn =
            u("%1 포트가 없습니다. 케이블이나 USB 어댑터가 꽂혀 있는지 확인한 다음 포트를 다시 선택하세요.");
        QTest::newRow("no language file") << QString() << builtIn << u("카베노르 도구");
        QTest::newRow("file without the key") << u("[TEXT]\nT1=로봇 도구\n") << builtIn << u("로봇 도구");
        QTest::newRow("file with the key")
            << u("[TEXT]\nT1=Robot Tool\nMSG_PORT_MISSING=\"%1 포트를 찾지 못했습니다.\"\n")
            << u("%1 포트를 찾지 못했습니다.") << u("Robot Tool");
    }
    void languageFileWordsAnAddedMessage() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        if (!language.isEmpty())
            writeCp949(path("lang_kvd.ini"), language.toUtf8().constData());
        KvdeskWindow w(d, dir->path());
        w.ComPortBox->setEditText(path("no-such-port"));
        QTest::mouseClick(w.PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{message.arg(path("no-such-port"))});
        QTEST(w.windowTitle(), "title");
        QCOMPARE(d.titles, QStringList{w.windowTitle()});
    }

    // The real message box, too, is titled as the window is, not by the executable's name.
    void messageBoxBearsTheWindowsTitle() {
        kv::QtDialogs real;
        KvdeskWindow w(real, dir->path());
        w.ComPortBox->setEditText(path("no-such-port"));
        QCOMPARE(rig::titleOfTheBoxOf([&] { QTest::mouseClick(w.PortOpenBt, Qt::LeftButton); }),
                 u("카베노르 도구"));
    }

    // Settings at the size limit are read, but a close that would grow them past it fails and leaves them as
    // they were: the next start would take a larger file as missing, and its close would then lose every
    // line. Settings past the limit are not read, and so never written over.
    void settingsAtTheSizeLimitAreKept_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("port"); // as the start shows it
        QTest::addColumn<QString>("why");  // as the close says it
        QTest::newRow("at the limit")
            << qint64(kv::MaxFileBytes) << "COM7" << u("저장하면 16 MiB보다 커지므로 쓰지 않았습니다.");
        QTest::newRow("one byte over") << qint64(kv::MaxFileBytes) + 1 << "COM1"
                                       << u("16 MiB보다 큰 파일입니다. 읽지 못한 파일이므로 그대로 둡니다.");
    }
    void settingsAtTheSizeLimitAreKept() {
        QFETCH(qint64, size);
        QFETCH(QString, port);
        QFETCH(QString, why);
        QByteArray text = "[RS-232]\r\nCOM Port=COM7\r\nBaud rate=3\r\n;";
        text += QByteArray(size - text.size() - 2, 'x') + "\r\n";
        QVERIFY(putBytes(iniPath(), text));
        for (int start = 0; start < 2; ++start) {
            {
                KvdeskWindow w(d, dir->path());
                QCOMPARE(w.ComPortBox->currentText(), port);
                w.ComPortBox->setEditText("/dev/ttyUSB1");
                w.FormClose();
            }
            QCOMPARE(d.messages, QStringList{"Unable to write to " + iniPath() + "\n" + why});
            d.messages.clear();
            QVERIFY(readAll(iniPath()) == text);
        }
    }

    // Settings that stand there but cannot be read as text are not read: the start takes the defaults, and
    // the close says why it leaves them as they were.
    void unreadableSettingsAreKept_data() { unreadableRows(); }
    void unreadableSettingsAreKept() {
        QFETCH(QString, kind);
        QVERIFY(placeUnreadableRow(iniPath(), "[RS-232]\r\nCOM Port=COM7\r\n"));
        const QByteArray before = heldAt(iniPath());
        const QString why = unreadableWhy(kv::IniFile(ini()).readError());
        for (int start = 0; start < 2; ++start) {
            {
                KvdeskWindow w(d, dir->path());
                QCOMPARE(w.ComPortBox->currentText(), QString("COM1"));
                w.ComPortBox->setEditText("/dev/ttyUSB1");
                w.FormClose();
            }
            QCOMPARE(d.messages, QStringList{"Unable to write to " + iniPath() + "\n" + why +
                                             u(" 읽지 못한 파일이므로 그대로 둡니다.")});
            d.messages.clear();
            QCOMPARE(heldAt(iniPath()), before);
        }
    }

    // Settings that begin with the UTF-8 mark twice are read whole, and written back with both marks and
    // with no section twice.
    void settingsWithADoubledMark() {
        const QByteArray marks = "\xEF\xBB\xBF\xEF\xBB\xBF";
        QVERIFY(putBytes(iniPath(), marks + "[RS-232]\r\nCOM Port=COM7\r\nBaud rate=3\r\n"));
        {
            KvdeskWindow w(d, dir->path());
            QCOMPARE(w.ComPortBox->currentText(), QString("COM7"));
            QCOMPARE(w.BaudRateBox->currentIndex(), 3);
            w.ComPortBox->setEditText("/dev/ttyUSB1");
            w.FormClose();
        }
        QVERIFY(d.messages.isEmpty());
        const QByteArray after = readAll(iniPath());
        QVERIFY(after.startsWith(marks + "[RS-232]\r\nCOM Port=/dev/ttyUSB1\r\nBaud rate=3\r\n"));
        QCOMPARE(after.count("[RS-232]"), 1);
    }

    void closeEventWritesTheIni() {
        {
            KvdeskWindow w(d, dir->path());
            w.show();
            w.ComPortBox->setEditText("/dev/ttyACM0");
            QVERIFY(w.close());
        }
        kv::IniFile f(ini());
        QCOMPARE(f.readString("RS-232", "COM Port", ""), std::string("/dev/ttyACM0"));
    }

    void editorButtonsStartSiblingsBesideTheProgram() {
        KvdeskWindow w(d, dir->path());
        // Not installed: nothing starts and nothing is said.
        QTest::mouseClick(w.BtCallTs, Qt::LeftButton);
        QTest::mouseClick(w.BtCallVm, Qt::LeftButton);
        QVERIFY(d.messages.isEmpty());

        const QString marks = path("started.txt");
        QFile script(path("velmora"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\necho started >> '%1'\n").arg(marks).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QTest::mouseClick(w.BtCallVm, Qt::LeftButton);
        QTest::mouseClick(w.BtCallVm, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(marks).count("started"), 2, 20000);
        QVERIFY(d.messages.isEmpty());
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
