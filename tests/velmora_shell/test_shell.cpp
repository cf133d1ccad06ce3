// Velmora's window frame: program INI, resize rules, language texts and captions, shortcut box and logo.
#include "ui/captions.h"
#include "velmorawindow.h"

#include "boxtitle.h"
#include "specialfile.h"
#include "textroom.h"

#include "core/codepage.h"
#include "core/inifile.h"
#include "core/statementcode.h"
#include "ui/programfiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <memory>

namespace {

QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Writes a file of code page 949 bytes given as UTF-8 text.
void writeCp949(const QString &path, const QString &utf8) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const std::string bytes = kv::toCp949(utf8);
    f.write(bytes.data(), qint64(bytes.size()));
}

QStringList headerTexts(QTreeWidget *t) {
    QStringList l;
    for (int i = 0; i < t->columnCount(); ++i)
        l << t->headerItem()->text(i);
    return l;
}

// A translator's English file: texts longer than the built-in ones, in a font of its own.
const char *const EnglishLanguage =
    "[CONFIG]\nFONT=Arial\nCHSET=0\nFSIZE=9\n[TEXT]\nT1=Velmora\n"
    "T2=COM Port\nT3=Baud Rate\nT4=Open Port\nT5=Close Port\nT6=Port Scan\n"
    "T7=New File\nT8=Open\nT9=Save\nT10=Save As\nT11=Config\nT12=Download\n"
    "T13=Action Name\nT14=Robot Platform :\nT15=None\nT16=Total Statements :\n"
    "T17=Index\nT18=Statement Name\nT19=Condition\nT20=Execution\nT21=Description\n"
    "T22=Statement Name :\nT23=Description :\nT24=Add\nT25=Delete\nT26=Update\n"
    "T27=Condition  [ If ]\nT28=Execution  [ Then ]\nT29=None\n"
    "T30=No Condition\nT31=Distance\nT32=Distance Input  [cm]\n"
    "T33=Sound Input\nT34=Sound Input\nT35=Touch, IR\n"
    "T36=Touch, IR Sensor Input\nT37=Remocon\nT38=Remocon Input\n"
    "T39=Acceleration\nT40= X-axis Acceleration\nT41= Y-axis Acceleration\n"
    "T42= Z-axis Acceleration\nT43=None\nT44=No Execution\nT45=Motion Play\n"
    "T46=Motion Play\nT47=Sound Output\nT48=Sound Output\nT49=Delay Time\n"
    "T50=Delay Time  [msec]\nT51=Jump Index\nT52=Jump to Index\n"
    "T53=New Action\nT55=Action Config\nT67=Action Name\nT68=File Name\n"
    "T69=Robot Platform\nT70=Author\nT71=E-mail/Contact\nT72=Description\n"
    "T73=Browse\nT77=Kavenor Homepage\nT79=Manual\nT80=Shortcuts\n"
    "T81=MZ Homepage\n";

// The English file in another font and size.
QString englishIn(const QString &font, int points) {
    return QString::fromLatin1(EnglishLanguage)
        .replace("FONT=Arial", "FONT=" + font)
        .replace("FSIZE=9", "FSIZE=" + QString::number(points));
}

// Rows of a table: the English file as written, and in a font that needs more room each way.
void englishRows() {
    QTest::newRow("English file") << QString::fromLatin1(EnglishLanguage);
    QTest::newRow("English file, NanumMyeongjo 12 points") << englishIn("NanumMyeongjo", 12);
}

// Rows of a table: no language file, and the English ones.
void languageRows() {
    QTest::addColumn<QString>("language");
    QTest::newRow("built-in texts") << QString();
    englishRows();
}

QList<int> columnWidths(QTreeWidget *t) {
    QList<int> l;
    for (int i = 0; i < t->columnCount(); ++i)
        l << t->columnWidth(i);
    return l;
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

    kv::ScriptedDialogs d;
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const char *name) const { return dir->filePath(QString::fromUtf8(name)); }

    std::unique_ptr<VelmoraWindow> window(QList<QUrl> *opened = nullptr) {
        auto w = std::make_unique<VelmoraWindow>(d, dir->path());
        w->urlOpener = [opened](const QUrl &url) {
            if (opened)
                opened->append(url);
            return true;
        };
        return w;
    }

    // The window, shown, with the table row's language file (none for an empty text).
    std::unique_ptr<VelmoraWindow> shownWithLanguage() {
        QFETCH(QString, language);
        if (!language.isEmpty())
            writeCp949(path("lang_vm.ini"), language);
        auto w = window();
        w->show();
        return w;
    }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d.messages.clear();
        d.titles.clear();
        d.folders.clear();
        d.files.clear();
    }

    void iniRoundTrip() {
        {
            auto w = window();
            QCOMPARE(w->ComPortBox->currentText(), QString("COM1"));
            w->ComPortBox->setEditText("ttyUSB7");
            QVERIFY(w->close());
        }
        const kv::IniFile ini(QFile::encodeName(kv::programIniPath(dir->path())).toStdString());
        QCOMPARE(ini.readString("RS-232", "COM Port", "-"), std::string("ttyUSB7"));
        QCOMPARE(ini.readSection("RS-232").size(), size_t(1));

        // The next start shows the stored name, listed or not.
        auto w = window();
        QCOMPARE(w->ComPortBox->currentText(), QString("ttyUSB7"));
        QVERIFY(w->ComPortBox->findText("ttyUSB7") < 0);
    }

    // Only a regular file is read as the program INI; anything else in its place reads as a missing INI.
    void programIniThatIsNoFile_data() { noFileRows(); }
    void programIniThatIsNoFile() {
        std::unique_ptr<FedFifo> fifo;
        if (!placeNoFileRow(kv::programIniPath(dir->path()), "[RS-232]\r\nCOM Port=COM7\r\n", fifo))
            return;
        auto w = window();
        QCOMPARE(w->ComPortBox->currentText(), QString("COM1"));
        QVERIFY(!fifo || !fifo->wasRead());
        QVERIFY(d.messages.isEmpty());
    }

    // A folder, a FIFO with a reader or a device in the INI's place is not written: said once, nothing
    // reaches the reader or the device, and the window still closes.
    void unwritableIni_data() { noFileToSaveRows(); }
    void unwritableIni() {
        const QString ini = kv::programIniPath(dir->path());
        Listener listener;
        QVERIFY(listener.place(ini));
        auto w = window();
        w->show();
        QVERIFY(w->close());
        QCOMPARE(d.messages, QStringList{"Unable to write to " + ini + u("\n일반 파일이 아닙니다.")});
        QVERIFY(!w->isVisible());
        QCOMPARE(listener.heard(), QByteArray());
    }

    // Widths beyond the start width; the right-hand panel is as laid out, or wider where its texts need room
    // (the window then starts as much wider, with Panel1 as laid out).
    void resizeRules_data() {
        QTest::addColumn<int>("wider");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("panel1");
        QTest::addColumn<int>("panel3Left");
        QTest::newRow("start size") << 0 << 492 << 378 << 380;
        QTest::newRow("100 wider, taller") << 100 << 600 << 478 << 480;
        QTest::newRow("100 wider, lower") << 100 << 300 << 478 << 480;
        // The narrowest width keeps the right-hand panel clear of the tool bar.
        QTest::newRow("narrowest") << -500 << 492 << 378 << 380;
    }
    void resizeRules() {
        QFETCH(int, wider);
        QFETCH(int, height);
        QFETCH(int, panel1);
        QFETCH(int, panel3Left);
        auto w = window();
        w->show();
        const int panel3 = w->Panel3->width();
        QVERIFY(panel3 >= 413);
        const int start = 806 + panel3 - 413;
        QCOMPARE(w->outerWidth(), start);
        const QPoint hyperlink = w->HyperlinkCb->pos();
        w->resizeOuter(start + wider, height);
        const int W = std::max(start, start + wider);
        QCOMPARE(w->outerHeight(), 492);
        QCOMPARE(w->Panel1->width(), panel1);
        QCOMPARE(w->ActionNameEdit->width(), panel1 - 12);
        QCOMPARE(w->GroupBox4->width(), panel1 - 11);
        QCOMPARE(w->ListView1->width(), panel1 - 12);
        QCOMPARE(w->Panel3->pos(), QPoint(panel3Left, 0));
        QCOMPARE(w->ProgressBar1->pos(), QPoint(W - 115, 439));
        QCOMPARE(w->StatusBar1->geometry(), QRect(0, 435, W - 16, 19));
        // Nothing else moves.
        QCOMPARE(w->DownloadSbtn->geometry(), QRect(310, 0, 67, 35));
        QCOMPARE(w->Panel1->pos(), QPoint(0, 40));
        QCOMPARE(w->Panel3->width(), panel3);
        QCOMPARE(w->HyperlinkCb->pos(), hyperlink);
    }

    // Only a regular file is a language file: anything else of its name gives the built-in texts.
    void withoutLanguageFile_data() { noFileRows(); }
    void withoutLanguageFile() {
        std::unique_ptr<FedFifo> fifo;
        if (!placeNoFileRow(path("lang_vm.ini"), "[TEXT]\r\nT1=read\r\n", fifo))
            return;
        auto w = window();
        QVERIFY(!fifo || !fifo->wasRead());
        QVERIFY(!w->LangLoaded);
        QCOMPARE(w->windowTitle(), u("벨모라 v1.66"));
        QCOMPARE(w->Image1->toolTip(), u("벨모라 v1.66"));
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QCOMPARE(w->ActionNameEdit->text(), u(" 액션 이름"));
        QCOMPARE(w->findChild<QGroupBox *>("GroupBox1")->title(), u("조건부  [ If ]"));
        QCOMPARE(headerTexts(w->ListView1),
                 QStringList({u("인덱스"), u("문 이름"), u("조건부"), u("실행부"), u("설명")}));
        QCOMPARE(w->ListView1->columnWidth(0), 51);
        QCOMPARE(w->HyperlinkCb->count(), 4);
        QCOMPARE(w->HyperlinkCb->currentText(), u("바로 가기"));
        QCOMPARE(w->HyperlinkCb->itemText(3), u("MZ 홈페이지"));
        QCOMPARE(w->gPfCb->count(), 51);
        QCOMPARE(w->texts.q("T64"), u("다운로드 성공. \r 남은 메모리 :"));
        QCOMPARE(w->texts.q("T66"), u("문 선택 오류. \n 문 복사에 실패했습니다"));
        QCOMPARE(w->texts.q("T86"), u("4장"));
        QCOMPARE(w->texts.q("T95"), QString());
        QCOMPARE(w->texts.q("T103"), u("8~9장"));
        QCOMPARE(w->texts.q("T110"), u("9~12장"));
        QCOMPARE(w->texts.q("ST2"), u("만약"));
        QCOMPARE(w->texts.q("ST5"), u("이고"));
        QCOMPARE(w->texts.q("TUTORIAL"), u("Velmora 사용설명서.pdf"));
        QCOMPARE(w->texts.StatementText[0], std::string(" "));
        QCOMPARE(w->texts.StatementText, kv::BuiltInStatementTexts());
        // Nothing shows the font settings without a file.
        QCOMPARE(w->texts.LangFontName, std::string());
        QCOMPARE(w->texts.LangFontSize, 0);
        QVERIFY(d.messages.isEmpty());
    }

    // A language file that stands there but cannot be read as text gives the built-in texts, as a missing one
    // does, and stays as it was.
    void unreadableLanguageFile_data() { unreadableRows(); }
    void unreadableLanguageFile() {
        QVERIFY(placeUnreadableRow(path("lang_vm.ini"), "[TEXT]\r\nT1=read\r\nT4=open\r\n"));
        const QByteArray before = heldAt(path("lang_vm.ini"));
        {
            auto w = window();
            QVERIFY(!w->LangLoaded);
            QCOMPARE(w->windowTitle(), u("벨모라 v1.66"));
            QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
            QCOMPARE(w->NewSbtn->text(), u("새 파일"));
            QCOMPARE(w->HyperlinkCb->itemText(0), u("바로 가기"));
            QCOMPARE(w->texts.StatementText, kv::BuiltInStatementTexts());
            QVERIFY(w->close());
        }
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(heldAt(path("lang_vm.ini")), before);
    }

    // Translators keep the blanks at a fragment's ends with quotes, single or double; a value that only
    // starts with one, or holds them inside, is taken as it is.
    void quotedLanguageTexts() {
        QVERIFY(kv::StatementFragmentKey(17) == "CON1_F1_4");
        writeCp949(path("lang_vm.ini"), u("[TEXT]\nT1=\"벨모라 \"\nT4='a \"b\" '\nT6=\"열기\n"
                                          "[STATEMENT]\nCON1_F1_4=\" and \"\nCON1_F1_3 = ' is between' \n"));
        auto w = window();
        QCOMPARE(w->windowTitle(), u("벨모라  v1.66"));
        QCOMPARE(w->PortOpenBt->text(), QString("a \"b\" "));
        QCOMPARE(w->BtPortScan->text(), u("\"열기"));
        QCOMPARE(w->texts.StatementText[17], std::string(" and "));
        QCOMPARE(w->texts.StatementText[16], std::string(" is between"));
    }

    void emptyLanguageFile() {
        writeCp949(path("lang_vm.ini"), "");
        auto w = window();
        QVERIFY(w->LangLoaded);
        QCOMPARE(w->windowTitle(), QString(" v1.66"));
        QCOMPARE(w->texts.LangFontName, std::string("Arial"));
        QCOMPARE(int(w->texts.LangCharset), 1);
        QCOMPARE(w->texts.LangFontSize, 8);
        QCOMPARE(w->PortOpenBt->text(), QString());
        QCOMPARE(w->NewSbtn->text(), QString());
        QCOMPARE(w->ActionNameEdit->text(), QString(" "));
        QCOMPARE(w->PFLabel->text(), QString());
        QCOMPARE(w->findChild<QGroupBox *>("GroupBox2")->title(), QString());
        // Captions of the statement editor's pages and labels come from the file too.
        auto *distance = w->findChild<QWidget *>("DistanceTs");
        QVERIFY(distance);
        QCOMPARE(w->editor->PageControl1->tabText(w->editor->PageControl1->indexOf(distance)), QString());
        QCOMPARE(w->findChild<QLabel *>("SText30")->text(), QString());
        QCOMPARE(headerTexts(w->ListView1), QStringList({"", "", "", "", ""}));
        QCOMPARE(columnWidths(w->ListView1), QList<int>({38, 65, 140, 200, 200}));
        QCOMPARE(w->PortOpenBt->font().family(), QString("Arial"));
        QCOMPARE(w->PortOpenBt->font().pointSize(), 8);
        QCOMPARE(w->texts.StatementText[0], std::string());
        QCOMPARE(w->texts.StatementText[124], std::string());
        // The shortcut box takes the (empty) texts; the platform names keep their fixed parts.
        QCOMPARE(w->HyperlinkCb->count(), 4);
        QCOMPARE(w->HyperlinkCb->itemText(0), QString());
        QCOMPARE(w->gPfCb->itemText(10), QString("MZ-110  "));
    }

    void languageFileTexts() {
        const QString longFragment = QString(3000, QChar('x'));
        writeCp949(path("lang_vm.ini"), u("[CONFIG]\nFONT=NanumGothic\nCHSET=129\nFSIZE=11\n"
                                          "[TEXT]\nT1=Action Editor\nT4=Open\nT13=Name\nT17=No.\nT80=Links\n"
                                          "[RESERVED]\nST2=IF\n"
                                          "[STATEMENT]\nCON_F_1=") +
                                            longFragment + "\nCON_F_2=sound\nEXE_F1_4=go\n");
        auto w = window();
        QCOMPARE(w->windowTitle(), QString("Action Editor v1.66"));
        QCOMPARE(w->Image1->toolTip(), QString("Action Editor v1.66"));
        QCOMPARE(int(w->texts.LangCharset), 129);
        QCOMPARE(w->PortOpenBt->text(), QString("Open"));
        QCOMPARE(w->PortOpenBt->font().family(), QString("NanumGothic"));
        QCOMPARE(w->PortOpenBt->font().pointSize(), 11);
        QCOMPARE(w->ActionNameEdit->text(), QString(" Name"));
        QCOMPARE(w->ListView1->headerItem()->text(0), QString("No."));
        QCOMPARE(w->HyperlinkCb->itemText(0), QString("Links"));
        QCOMPARE(w->texts.q("ST2"), QString("IF"));
        // The INI reader keeps 2,047 bytes of a value; the key after it is read as usual.
        QCOMPARE(w->texts.StatementText[1], std::string(2047, 'x'));
        QCOMPARE(w->texts.StatementText[2], std::string("sound"));
        QCOMPARE(w->texts.StatementText[124], std::string("go"));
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
        QTest::newRow("no language file") << QString() << builtIn << u("벨모라 v1.66");
        QTest::newRow("file without the key") << u("[TEXT]\nT1=편집기\n") << builtIn << u("편집기 v1.66");
        QTest::newRow("file with the key")
            << u("[TEXT]\nT1=Editor\nMSG_PORT_MISSING=\"%1 포트를 찾지 못했습니다.\"\n")
            << u("%1 포트를 찾지 못했습니다.") << u("Editor v1.66");
    }
    void languageFileWordsAnAddedMessage() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        if (!language.isEmpty())
            writeCp949(path("lang_vm.ini"), language);
        auto w = window();
        w->ComPortBox->setEditText(path("no-such-port"));
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{message.arg(path("no-such-port"))});
        QTEST(w->windowTitle(), "title");
        QCOMPARE(d.titles, QStringList{w->windowTitle()});
    }

    // Once a document is open the window shows its path, but the boxes still bear the program's title: also
    // the one that says why the next file could not be opened, and the last line of defence's.
    void boxesBearTheProgramsTitleWithADocumentOpen_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("no language file") << QString() << u("벨모라 v1.66");
        QTest::newRow("file with T1") << u("[TEXT]\nT1=편집기\n") << u("편집기 v1.66");
    }
    void boxesBearTheProgramsTitleWithADocumentOpen() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        if (!language.isEmpty())
            writeCp949(path("lang_vm.ini"), language);
        const QString file = path("a.kva");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1:13:0000000000000:(null):(null):4:Walk:0:(null):0:1:0:2:");
        f.close();
        auto w = window();
        d.files.push_back(file);
        QTest::mouseClick(w->OpenSbtn, Qt::LeftButton);
        QCOMPARE(w->windowTitle(), file);
        d.files.push_back(path("missing.kva"));
        QTest::mouseClick(w->OpenSbtn, Qt::LeftButton);
        QCOMPARE(d.messages.size(), 1);
        QCOMPARE(d.titles, QStringList{title});
        QCOMPARE(kv::messageTitle(w->Form2), title);
        QCOMPARE(w->windowTitle(), file);
    }

    // The real message box, too, is titled as the window is, not by the executable's name.
    void messageBoxBearsTheWindowsTitle() {
        kv::QtDialogs real;
        VelmoraWindow w(real, dir->path());
        w.ComPortBox->setEditText(path("no-such-port"));
        QCOMPARE(rig::titleOfTheBoxOf([&] { QTest::mouseClick(w.PortOpenBt, Qt::LeftButton); }),
                 u("벨모라 v1.66"));
    }

    void badNumberInLanguageFile_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("charset");
        QTest::newRow("CHSET abc") << "CHSET=abc\nFSIZE=10" << u("\"abc\"은(는) 올바른 정수가 아닙니다.")
                                   << 0;
        QTest::newRow("FSIZE 9pt") << "CHSET=2\nFSIZE=9pt" << u("\"9pt\"은(는) 올바른 정수가 아닙니다.") << 2;
    }
    void badNumberInLanguageFile() {
        QFETCH(QString, config);
        QFETCH(QString, message);
        QFETCH(int, charset);
        writeCp949(path("lang_vm.ini"),
                   "[CONFIG]\nFONT=Courier\n" + config + "\nTUTORIAL=m.pdf\n[TEXT]\nT1=Title\n");
        auto w = window();
        QCOMPARE(d.messages, QStringList{message});
        QVERIFY(w->LangLoaded);
        QCOMPARE(w->texts.LangFontName, std::string("Courier"));
        QCOMPARE(int(w->texts.LangCharset), charset);
        QCOMPARE(w->texts.q("TUTORIAL"), QString());
        QCOMPARE(w->texts.q("T1"), QString());
        // The remaining creation steps were skipped: layout captions stay, the parts exist.
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QCOMPARE(w->gPfCb->count(), 0);
        QVERIFY(w->ActionInfo);
        QVERIFY(w->editor && w->Form2 && w->files);
    }

    void shortcutBox_data() {
        QTest::addColumn<QString>("language"); // empty: no language file
        QTest::addColumn<bool>("manualPresent");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("opened"); // empty: nothing opened
        QTest::newRow("item 0") << "" << true << 0 << "";
        QTest::newRow("manual present") << "" << true << 1 << "manual";
        QTest::newRow("manual missing") << "" << false << 1 << "";
        QTest::newRow("community page") << "" << false << 2 << "https://community.kavenor.example/";
        QTest::newRow("second line page") << "" << false << 3 << "https://mz.kavenor.example/";
        QTest::newRow("T78 empty") << "[TEXT]\nT82=https://b.example/x\n" << false << 2 << "";
        QTest::newRow("T82 empty") << "[TEXT]\nT78=https://a.example/\n" << false << 3 << "";
        QTest::newRow("T82 given") << "[TEXT]\nT82=https://b.example/x\n"
                                   << false << 3 << "https://b.example/x";
        QTest::newRow("T78 not a web address") << "[TEXT]\nT78=/bin/sh\n" << false << 2 << "";
        QTest::newRow("T82 file address") << "[TEXT]\nT82=file:///etc/passwd\n" << false << 3 << "";
    }
    void shortcutBox() {
        QFETCH(QString, language);
        QFETCH(bool, manualPresent);
        QFETCH(int, item);
        QFETCH(QString, opened);
        if (!language.isEmpty())
            writeCp949(path("lang_vm.ini"), language);
        if (manualPresent)
            writeCp949(path("Velmora 사용설명서.pdf"), "%PDF");
        QList<QUrl> urls;
        auto w = window(&urls);
        emit w->HyperlinkCb->activated(item);
        QCOMPARE(w->HyperlinkCb->currentIndex(), 0);
        QVERIFY(d.messages.isEmpty());
        if (opened.isEmpty())
            QVERIFY(urls.isEmpty());
        else if (opened == "manual")
            QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(path("Velmora 사용설명서.pdf"))});
        else
            QCOMPARE(urls, QList<QUrl>{QUrl(opened)});
    }

    // The manual is a file beside Velmora: a name with a folder part opens nothing, wherever it leads.
    void manualTakesAPlainFileNameOnly_data() {
        QTest::addColumn<QString>("tutorial"); // "%1": the executable's folder
        QTest::addColumn<bool>("opened");
        QTest::newRow("plain name") << "m.pdf" << true;
        QTest::newRow("absolute path") << "%1/m.pdf" << false;
        QTest::newRow("into a folder") << "sub/m.pdf" << false;
        QTest::newRow("out and back") << "sub/../m.pdf" << false;
        QTest::newRow("a folder") << "sub" << false;
    }
    void manualTakesAPlainFileNameOnly() {
        QFETCH(QString, tutorial);
        QFETCH(bool, opened);
        QVERIFY(QDir(dir->path()).mkpath("sub"));
        writeCp949(path("m.pdf"), "%PDF");
        writeCp949(path("sub/m.pdf"), "%PDF");
        writeCp949(path("lang_vm.ini"),
                   "[CONFIG]\nTUTORIAL=" + QString(tutorial).replace("%1", dir->path()) + "\n");
        QList<QUrl> urls;
        auto w = window(&urls);
        emit w->HyperlinkCb->activated(1);
        QCOMPARE(urls, opened ? QList<QUrl>{QUrl::fromLocalFile(path("m.pdf"))} : QList<QUrl>{});
    }

    // Lists narrower than what they show: the drop-down and the tooltip show it whole.
    void narrowListsShowTheirTextWhole() {
        auto w = window();
        w->ComPortBox->setEditText("/dev/ttyUSB0");
        QCOMPARE(w->ComPortBox->toolTip(), QStringLiteral("/dev/ttyUSB0"));
        w->ComPortBox->addItem("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
        QComboBox *axis = w->editor->C5P1_Cb;
        for (QComboBox *box : {w->ComPortBox, axis}) {
            const QFontMetrics fm = box->view()->fontMetrics();
            for (int i = 0; i < box->count(); ++i)
                QVERIFY2(box->view()->minimumWidth() > fm.horizontalAdvance(box->itemText(i)),
                         qPrintable(box->itemText(i)));
        }
        axis->setCurrentIndex(axis->count() - 1);
        QCOMPARE(axis->toolTip(), axis->currentText());
        QVERIFY(axis->currentText().count(QChar(0x2264)) == 2); // both bounds: "≤ X ≤"
    }

    // At every width the window allows, each tool bar button shows and is the control a click there reaches.
    void toolBarAtTheNarrowestWidth_data() { languageRows(); }
    void toolBarAtTheNarrowestWidth() {
        auto w = shownWithLanguage();
        w->resizeOuter(300, 492);
        QCOMPARE(w->width(), w->minimumWidth());
        for (QToolButton *b :
             {w->NewSbtn, w->OpenSbtn, w->SaveSbtn, w->SaveasSbtn, w->ConfigSbtn, w->DownloadSbtn}) {
            QVERIFY(b->isVisible());
            QCOMPARE(w->centralWidget()->childAt(b->geometry().center()), b);
            QVERIFY2(!w->Panel3->geometry().intersects(b->geometry()), qPrintable(b->objectName()));
        }
        QCOMPARE(rig::textsCut(w.get()).join("; "), QString());
    }

    // Each mode of an acceleration axis shows its whole text, the three axes side by side on their page.
    void accelerationModesShowWhole_data() { languageRows(); }
    void accelerationModesShowWhole() {
        auto w = shownWithLanguage();
        StatementEditor *e = w->editor;
        e->PageControl1->setCurrentWidget(e->AccelTs);
        QCoreApplication::processEvents(); // the page control lays the page out
        QVERIFY(e->AccelTs->isVisible());
        for (QComboBox *axis : {e->C5P1_Cb, e->C5P4_Cb, e->C5P7_Cb}) {
            for (int i = 0; i < axis->count(); ++i) {
                axis->setCurrentIndex(i);
                QVERIFY2(rig::textWidth(axis, axis->currentText()) <= rig::listRoom(axis),
                         qPrintable(axis->objectName() + ": " + axis->currentText()));
            }
        }
        const QList<QWidget *> parts = e->AccelTs->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *a : parts) {
            QVERIFY2(e->AccelTs->rect().contains(a->geometry()), qPrintable(a->objectName()));
            for (QWidget *b : parts)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + "/" + b->objectName()));
        }
    }

    // A language file's texts show whole, on every page and in the header dialog; nothing covers a neighbour
    // that the laid-out window leaves uncovered, and nothing sticks out of its panel or page.
    void languageTextsShowWhole_data() {
        QTest::addColumn<QString>("language");
        englishRows();
    }
    void languageTextsShowWhole() {
        QFETCH(QString, language);
        auto laidOut = window();
        writeCp949(path("lang_vm.ini"), language);
        auto w = window();
        laidOut->show();
        w->show();
        // The port button's caption once the port is open needs its room too.
        for (const char *key : {"T4", "T5"}) {
            w->PortOpenBt->setText(w->texts.q(key));
            for (int c = 0; c < w->editor->PageControl1->count(); ++c) {
                for (int x = 0; x < w->editor->PageControl2->count(); ++x) {
                    for (VelmoraWindow *v : {laidOut.get(), w.get()}) {
                        v->editor->PageControl1->setCurrentIndex(c);
                        v->editor->PageControl2->setCurrentIndex(x);
                    }
                    QCoreApplication::processEvents(); // the page controls lay their pages out
                    for (VelmoraWindow *v : {laidOut.get(), w.get()}) {
                        QCOMPARE(rig::textsCut(v).join("; "), QString());
                        QCOMPARE(rig::sticksOut(v).join("; "), QString());
                    }
                    QCOMPARE(rig::newOverlaps(w.get(), laidOut.get()).join("; "), QString());
                }
            }
        }
        QVERIFY(rig::textWidth(w->HyperlinkCb, w->HyperlinkCb->currentText()) <=
                rig::listRoom(w->HyperlinkCb));
        for (bool config : {false, true}) {
            w->Form2->SetLangTexts(config);
            w->Form2->show();
            laidOut->Form2->show();
            for (QWidget *dialog : {laidOut->Form2, w->Form2}) {
                QCOMPARE(rig::textsCut(dialog).join("; "), QString());
                QCOMPARE(rig::sticksOut(dialog).join("; "), QString());
            }
            QCOMPARE(rig::newOverlaps(w->Form2, laidOut->Form2).join("; "), QString());
            w->Form2->hide();
        }
    }

    // An empty caption stays empty: the desktop is not left to put the program's name there.
    void emptyCaptionStaysEmpty() {
        auto w = window();
        kv::setWindowCaption(w.get(), QString());
        QCOMPARE(w->windowTitle(), QString());
        // Qt gives an empty title the program's name unless the display name is set, and set empty.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString());
        kv::setWindowCaption(w.get(), QStringLiteral("a.kva"));
        QCOMPARE(w->windowTitle(), QStringLiteral("a.kva"));
    }

    // The logo opens the home page when clicked, or from the keyboard once Tab has reached it.
    void logoOpensHomePage_data() {
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("click") << 0;
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    }
    void logoOpensHomePage() {
        QFETCH(int, key);
        QList<QUrl> urls;
        auto w = window(&urls);
        w->show();
        if (key == 0) {
            QTest::mouseClick(w->Image1, Qt::LeftButton);
        } else {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            w->HyperlinkCb->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->HyperlinkCb, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Image1));
            QTest::keyClick(w->Image1, Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
        QCOMPARE(urls, QList<QUrl>{QUrl(VelmoraWindow::HomePage)});
    }

    void startState() {
        auto w = window();
        QVERIFY(w->NewSbtn->isEnabled() && w->OpenSbtn->isEnabled());
        for (QToolButton *b : {w->SaveSbtn, w->SaveasSbtn, w->ConfigSbtn, w->DownloadSbtn})
            QVERIFY(!b->isEnabled());
        QVERIFY(!w->BaudRateBox->isEnabled());
        QCOMPARE(w->BaudRateBox->currentText(), QString("115200"));
        QCOMPARE(w->ActionInfo->Capacity(), size_t(1000));
        QCOMPARE(w->ActionInfo->StatementCount, 0u);
        QCOMPARE(w->ProgressBar1->maximum(), 100);
        QVERIFY(!w->ApdComPort1.isOpen());
        QVERIFY(w->OpenPortImage->isHidden() && w->ClosePortImage->isHidden() && w->gPfCb->isHidden());
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
