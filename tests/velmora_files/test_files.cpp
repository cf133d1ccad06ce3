// Velmora's header dialog and file commands, driven through the real window: New, Open, Save,
// Save as and Config, their refusals, the dialog's refusal of ':', and texts the user left alone saved
// with the bytes they were read from.
#include "controls.h"
#include "specialfile.h"
#include "velmorawindow.h"

#include "core/codepage.h"
#include "core/platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

using Fill = std::function<void(TForm2 &)>;

// The user's pick in the platform list (a selection by program would not tick the boxes).
void pickPlatform(TForm2 &f, int index) {
    f.PF_Cb->setCurrentIndex(index);
    emit f.PF_Cb->activated(index);
}

// Answers the next modal header dialog once it shows: fill() edits it, then OK or Cancel is clicked.
void answerDialog(TForm2 &f, Fill fill, bool ok, int *shown) {
    auto step = std::make_shared<std::function<void()>>();
    *step = [&f, fill, ok, shown, step] {
        if (!f.isVisible()) {
            QTimer::singleShot(10, &f, *step);
            return;
        }
        ++*shown;
        // Runs as a copy: dropping the stored step ends its hold on itself, so nothing leaks.
        *step = nullptr;
        if (fill)
            fill(f);
        QTest::mouseClick(ok ? f.OK_Bbtn : f.Cancel_Bbtn, Qt::LeftButton);
    };
    QTimer::singleShot(0, &f, *step);
}

// Platform 1, two statements: the first tests a remote key (kind 4, which platform 1 lacks) and plays
// motion 5; the second waits 100 ms.
const QByteArray TwoStatements = "1:13:0000000000000:Kim:kim@example.org:4:Walk:6:(null):0:1:2:2:"
                                 "0:2:S0:0:(null):2:4:3:0:0:0:1:5:0:0:0:"
                                 "1:2:S1:1:d:2:0:0:0:0:0:3:0:100:0:0:";

// Texts another tool wrote in bytes that do not decode: 0xFF never does, and 0xFE at a text's end is
// cut short. Statements 0 and 1 show the same texts from different bytes.
const QByteArray Undecodable = "1:13:0000000000000:Au\xFF"
                               "A:e\xFF:2:N\xFF:2:D\xFF:0:1:2:2:"
                               "0:2:A\xFF:2:d\xFF:2:0:0:0:0:0:0:0:0:0:0:"
                               "1:2:A\xFE:2:d\xFE:2:0:0:0:0:0:0:0:0:0:0:";

// A file of platform 1 whose statements are named prefix0, prefix1, ... and described d0, d1, ..., all
// with the same parameter block.
QByteArray actionText(const char *prefix, uint32_t count, const std::array<uint8_t, 10> &block) {
    kv::sActionInfo a;
    a.LeadCode = 1;
    a.CodeText = "0000000000000";
    a.ActionName = prefix;
    a.Description = "about";
    a.Platform = 1;
    a.StatementCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        a.Statements[i].Number = i;
        a.Statements[i].Name = prefix + std::to_string(i);
        a.Statements[i].Description = "d" + std::to_string(i);
        a.Statements[i].SetParamBlock(block);
    }
    return QByteArray::fromStdString(kv::ActionFileText(a));
}

// Runs act while no file may grow past `bytes`: a disk that fills, as the writer meets it.
void withFileSizeLimit(rlim_t bytes, const std::function<void()> &act) {
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &small) == 0)
        act();
    else
        QFAIL("the file-size limit cannot be set");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
}

// Typing as the keyboard does it, one character per key press, whatever the character.
void type(QLineEdit *e, const QString &text) {
    for (char32_t c : text.toUcs4()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(e, &press);
    }
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

    kv::ScriptedDialogs d;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<VelmoraWindow> w;

    QString path(const QString &name) const { return dir->filePath(name); }
    kv::sActionInfo &doc() { return *w->ActionInfo; }

    // Runs a command that shows the header dialog, answering it with fill and OK (or Cancel).
    void runDialog(QToolButton *button, Fill fill, bool ok = true) {
        int shown = 0;
        answerDialog(*w->Form2, std::move(fill), ok, &shown);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shown, 1);
    }

    // New for platform index 1 with the dialog's stored defaults, saved under the folder of the test.
    void newDocument(const QString &fileName = QStringLiteral("Noname.kva")) {
        runDialog(w->NewSbtn, [&](TForm2 &f) {
            f.FnameEdit->setText(path(fileName));
            pickPlatform(f, 1);
        });
    }

    // The file of two statements opened, and a third statement added but not saved.
    void openTwoAndAddOne() {
        writeFile(path("two.kva"), TwoStatements);
        openFile(path("two.kva"));
        w->editor->StNameEdit->setText(QStringLiteral("Added"));
        QTest::mouseClick(w->editor->AddStSbtn, Qt::LeftButton);
    }

    void openFile(const QString &file) {
        d.files.push_back(file);
        QTest::mouseClick(w->OpenSbtn, Qt::LeftButton);
    }

    template <class T> T *find(const char *name) { return rig::find<T>(w.get(), name); }
    // The cells the list shows for a statement of the short file below, by position and name.
    QStringList rowCells(int position, const QString &name) {
        const QTreeWidgetItem *row = w->ListView1->topLevelItem(position);
        return {QString::number(position), name, row ? row->text(2) : "<none>", row ? row->text(3) : "<none>",
                "d" + QString::number(position)};
    }
    // What the window shows of the document: the list's cells, the counts and the editor's statement.
    QStringList shownView() {
        QStringList v{w->TotalStLabel->text(), w->editor->StNameEdit->text(), w->editor->StDescEdit->text(),
                      QString::number(w->editor->PageControl1->currentIndex()),
                      QString::number(w->editor->PageControl2->currentIndex())};
        for (int r = 0; r < w->ListView1->topLevelItemCount(); ++r)
            for (int c = 0; c < w->ListView1->columnCount(); ++c)
                v << w->ListView1->topLevelItem(r)->text(c);
        return v;
    }
    void click(const char *button) { QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton); }
    void clickRow(int row) { rig::clickRow(find<QTreeWidget>("ListView1"), row); }
    // Steps a user takes: "Config" (then OK), "row n" (a click on it), or a click on the button of that name.
    void runSteps(const QStringList &steps) {
        for (const QString &step : steps) {
            if (step == "Config")
                runDialog(w->ConfigSbtn, nullptr);
            else if (step.startsWith("row "))
                clickRow(step.mid(4).toInt());
            else
                click(qPrintable(step));
        }
    }
    // Opens the file of undecodable texts in the window, shown as a user sees it.
    void openUndecodable() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        writeFile(path("u.kva"), Undecodable);
        openFile(path("u.kva"));
        QVERIFY(d.messages.isEmpty());
    }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d.messages.clear();
        d.questions.clear();
        d.answers.clear();
        d.files.clear();
        d.folders.clear();
        w = std::make_unique<VelmoraWindow>(d, dir->path());
    }
    void cleanup() { w.reset(); }

    void buttonsAtStart() {
        QVERIFY(w->NewSbtn->isEnabled());
        QVERIFY(w->OpenSbtn->isEnabled());
        for (QToolButton *b : {w->SaveSbtn, w->SaveasSbtn, w->ConfigSbtn, w->editor->AddStSbtn,
                               w->editor->DelStSbtn, w->editor->UpdateStSbtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QCOMPARE(w->Form2->windowTitle(), QStringLiteral("New Action"));
        QCOMPARE(w->Form2->size(), QSize(555, 349));
    }

    void newWithStoredDefaultsSavesTheNewDocumentFile() {
        newDocument();
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(doc().FileName, std::string("Noname.kva"));
        QCOMPARE(QString::fromStdString(doc().FilePath), dir->path() + "/");
        QVERIFY(doc().Modified);
        for (QToolButton *b :
             {w->SaveSbtn, w->SaveasSbtn, w->ConfigSbtn, w->editor->AddStSbtn, w->editor->DelStSbtn})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!w->editor->UpdateStSbtn->isEnabled());
        // Picking platform 1 ticked its row: no remote key, no sound output; OK put that on the tabs.
        QVERIFY(!w->Form2->RemoconCb->isChecked());
        QVERIFY(!w->Form2->SoundOutCb->isChecked());
        QCOMPARE(w->editor->TabFlags(), (kv::FeatureFlags{1, 1, 1, 0, 1, 1, 0}));
        QCOMPARE(w->ActionNameEdit->text(), QStringLiteral(" NoActionName"));

        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(readAll(path("Noname.kva")),
                 QByteArray("1:13:0000000000000: : :12:NoActionName:1: :0:1:0:2:"));
        QVERIFY(!doc().Modified);
        QVERIFY(!w->SaveSbtn->isEnabled());
        QVERIFY(w->SaveasSbtn->isEnabled());
    }

    void newKeepsAFileNameWithoutFolderAsTyped() {
        runDialog(w->NewSbtn, [](TForm2 &f) {
            f.FnameEdit->setText(QStringLiteral("plain"));
            pickPlatform(f, 2);
        });
        QCOMPARE(doc().FileName, std::string("plain"));
        QCOMPARE(doc().FilePath, std::string());
        QCOMPARE(doc().Platform, kv::PlatformCodeAt(2));
    }

    void newRefusedForAMissingField_data() {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no action name") << ""
                                        << "a.kva" << 1 << false;
        QTest::newRow("no file name") << "Act"
                                      << "" << 1 << false;
        QTest::newRow("platform None") << "Act"
                                       << "a.kva" << 0 << false;
        QTest::newRow("one blank is a name") << " "
                                             << "a.kva" << 1 << true;
    }
    void newRefusedForAMissingField() {
        QFETCH(QString, actionName);
        QFETCH(QString, fileName);
        QFETCH(int, platform);
        QFETCH(bool, accepted);
        runDialog(w->NewSbtn, [&](TForm2 &f) {
            f.AnameEdit->setText(actionName);
            f.FnameEdit->setText(fileName.isEmpty() ? QString() : path(fileName));
            pickPlatform(f, platform);
            f.AccelCb->setChecked(false);
        });
        // OK sets the tabs before the fields are looked at, refused or not.
        QVERIFY(!w->editor->TabFlags()[kv::FeatureAccel]);
        if (accepted) {
            QVERIFY(d.messages.isEmpty());
            QCOMPARE(doc().ActionName, kv::toCp949(actionName));
            return;
        }
        QCOMPARE(d.messages, QStringList{QString::fromUtf8("액션파일 생성에 실패했습니다")});
        QCOMPARE(doc().ActionName, std::string());
        QVERIFY(!doc().Modified);
        QVERIFY(!w->SaveSbtn->isEnabled());
        QVERIFY(!w->editor->AddStSbtn->isEnabled());
    }

    void cancelChangesNoTab() {
        runDialog(
            w->NewSbtn,
            [](TForm2 &f) {
                pickPlatform(f, 1);
                f.DistanceCb->setChecked(false);
            },
            false);
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(w->editor->TabFlags(), kv::AllFeatures);
        QVERIFY(!w->SaveSbtn->isEnabled());
    }

    void openShowsTheFile() {
        writeFile(path("two.kva"), TwoStatements);
        openFile(path("two.kva"));
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        QCOMPARE(doc().StatementCount, 2u);
        QCOMPARE(doc().FileName, std::string("two.kva"));
        QCOMPARE(w->ListView1->topLevelItemCount(), 2);
        QCOMPARE(w->TotalStLabel->text(), QStringLiteral("2"));
        QCOMPARE(w->PFLabel->text(), w->gPfCb->itemText(1));
        QCOMPARE(w->ActionNameEdit->text(), QStringLiteral(" Walk"));
        // Platform 1's row, plus the remote-key tab its first statement uses.
        QCOMPARE(w->editor->TabFlags(), (kv::FeatureFlags{1, 1, 1, 1, 1, 1, 0}));
        for (QToolButton *b :
             {w->ConfigSbtn, w->editor->AddStSbtn, w->editor->DelStSbtn, w->editor->UpdateStSbtn})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // The previous document was not modified: Save and Save as stay off.
        QVERIFY(!w->SaveSbtn->isEnabled());
        QVERIFY(!w->SaveasSbtn->isEnabled());
        QVERIFY(!doc().Modified);
    }

    // Open and New show the new document from its first statement: nothing of the statement that was
    // current in the previous document stays on screen, and an Update writes the first statement.
    void newDocumentStartsAtItsFirstStatement_data() {
        QTest::addColumn<bool>("open"); // else New
        QTest::newRow("open") << true;
        QTest::newRow("new") << false;
    }
    void newDocumentStartsAtItsFirstStatement() {
        QFETCH(bool, open);
        // Ten statements "if touch input 2 is off, play motion 5"; three that wait 100 ms.
        writeFile(path("long.kva"), actionText("L", 10, {3, 2, 1, 0, 0, 1, 5, 0, 0, 0}));
        const QByteArray shorter = actionText("S", 3, {0, 0, 0, 0, 0, 3, 0, 100, 0, 0});
        writeFile(path("short.kva"), shorter);
        openFile(path("long.kva"));
        clickRow(8);
        QCOMPARE(w->editor->StNameEdit->text(), QStringLiteral("L8"));

        if (open)
            openFile(path("short.kva"));
        else
            newDocument(QStringLiteral("new.kva"));
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        if (open)
            QCOMPARE(shownView(), (QStringList{"3", "S0", "d0", "0", "3"} + rowCells(0, "S0") +
                                   rowCells(1, "S1") + rowCells(2, "S2")));
        else
            QCOMPARE(shownView(), (QStringList{"0", "ST000", "", "0", "0"}));

        click("UpdateStSbtn");
        click("SaveSbtn");
        QVERIFY(!doc().Modified);
        if (open) {
            QCOMPARE(readAll(path("short.kva")), shorter);
        } else {
            kv::sActionInfo saved;
            QVERIFY(kv::ReadActionFile(QFile::encodeName(path("new.kva")).toStdString(), saved).ok());
            QCOMPARE(saved.StatementCount, 0u);
        }
    }

    void openCancelledKeepsModified() {
        newDocument();
        d.answers.push_back(kv::Dialogs::No);
        QTest::mouseClick(w->OpenSbtn, Qt::LeftButton); // no file queued: cancelled
        QVERIFY(doc().Modified);
        QVERIFY(w->SaveSbtn->isEnabled());
        QCOMPARE(doc().FileName, std::string("Noname.kva"));
    }

    // A file that fails to open changes nothing: the edit of the open document is saved into its own
    // file, and the file that failed stays as it was.
    void failedOpenKeepsTheDocument_data() {
        QTest::addColumn<QByteArray>("content"); // "<none>": no such file; "<dir>", "<fifo>": one of these
        QTest::addColumn<QString>("message");    // "%1": the file's path
        QTest::newRow("missing") << QByteArray("<none>") << QString::fromUtf8("%1: 파일이 없습니다.");
        QTest::newRow("folder") << QByteArray("<dir>") << QString::fromUtf8("%1: 일반 파일이 아닙니다.");
        QTest::newRow("FIFO") << QByteArray("<fifo>") << QString::fromUtf8("%1: 일반 파일이 아닙니다.");
        QTest::newRow("empty") << QByteArray() << QString::fromUtf8("%1: 빈 파일입니다.");
        QTest::newRow("empty first line")
            << "\r\n" + TwoStatements << QString::fromUtf8("%1: 빈 파일입니다.");
        const QString notText =
            QString::fromUtf8("%1: 텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)");
        QTest::newRow("NUL byte") << QByteArray(TwoStatements).replace(":S0:", QByteArray(":S\0:", 4))
                                  << notText;
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                              "1\0:\0"
                                              "1\0:\0",
                                              10)
                                << notText;
        QTest::newRow("bad field") << QByteArray("1:0:(null):(null):(null):0:(null):0:(null):0:1:1:2:"
                                                 "x:0:(null):0:(null):2:0:0:0:0:0:0:0:0:0:0:")
                                   << QString::fromUtf8("%1: \"x\"은(는) 올바른 정수가 아닙니다.");
        QTest::newRow("too many statements")
            << QByteArray("1:0:(null):(null):(null):0:(null):0:(null):0:1:1001:2:")
            << "%1: 문이 너무 많습니다. 액션 하나에는 문을 1000개까지 넣을 수 있습니다.";
        QTest::newRow("header cut short") << QByteArray("1:0:(null):(null):(null):0:Other:0:(null):0:7:")
                                          << "%1: 손상된 파일입니다. 헤더가 중간에 끝납니다.";
        // Cut points of a file of two statements: the header counts what the line no longer holds.
        const QByteArray header = TwoStatements.left(TwoStatements.indexOf(":0:2:S0:") + 1);
        const QByteArray first =
            TwoStatements.mid(header.size(), TwoStatements.indexOf("1:2:S1:") - header.size());
        QTest::newRow("cut after the header")
            << header
            << "%1: 손상된 파일입니다. 헤더에는 문이 2개라고 되어 있지만 파일은 0개 뒤에서 끝납니다.";
        QTest::newRow("cut inside a statement")
            << TwoStatements.chopped(5)
            << "%1: 손상된 파일입니다. 헤더에는 문이 2개라고 되어 있지만 파일은 1개 뒤에서 끝납니다.";
        QTest::newRow("cut at a statement's end")
            << header + first
            << "%1: 손상된 파일입니다. 헤더에는 문이 2개라고 되어 있지만 파일은 1개 뒤에서 끝납니다.";
        QTest::newRow("count larger than the data")
            << QByteArray(TwoStatements).replace(":1:2:2:", ":1:3:2:")
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 2개 뒤에서 끝납니다.";
    }
    void failedOpenKeepsTheDocument() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        openTwoAndAddOne();
        QCOMPARE(doc().StatementCount, 3u);
        clickRow(1);
        const kv::sActionInfo before = doc();
        const kv::FeatureFlags tabs = w->editor->TabFlags();
        const QStringList view = shownView();
        QVERIFY(before.Modified);

        const QString bad = path("bad.kva");
        const bool special = content.startsWith('<');
        if (content == "<dir>")
            QVERIFY(QDir().mkdir(bad));
        else if (content == "<fifo>")
            QVERIFY(!specialFile(*dir, "<fifo>", "bad.kva").empty());
        else if (!special)
            writeFile(bad, content);
        d.answers.push_back(kv::Dialogs::No); // not saved yet
        openFile(bad);
        QCOMPARE(d.messages, QStringList{QString(message).replace("%1", bad)});
        QVERIFY(doc() == before);
        QCOMPARE(w->editor->TabFlags(), tabs);
        QCOMPARE(w->windowTitle(), path("two.kva"));
        QCOMPARE(shownView(), view);

        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        kv::sActionInfo saved;
        QVERIFY(kv::ReadActionFile(QFile::encodeName(path("two.kva")).toStdString(), saved).ok());
        QCOMPARE(saved.StatementCount, 3u);
        QCOMPARE(saved.Statements[2].Name, std::string("Added"));
        if (!special)
            QCOMPARE(readAll(bad), content);
        QCOMPARE(QFileInfo::exists(bad), content != "<none>");
        QTest::mouseClick(w->OpenSbtn, Qt::LeftButton); // cancelled
        QCOMPARE(d.folders.last(), dir->path());        // it starts where it was left
    }

    // A statement of a kind the editor has no page for (a file from another tool) keeps no other statement
    // from view: the file opens and the list shows every statement. Selecting such a statement says once
    // which statement and kind cannot be shown, the half it cannot show has no pages on screen, Update is
    // refused, and Save writes the statement back as it was read.
    void statementOfAKindWithoutAPage() {
        const QByteArray header = "1:13:0000000000000:Kim:kim@example.org:4:Walk:6:(null):0:1:4:2:";
        const QByteArray known = "0:2:S0:2:d0:2:4:3:0:0:0:1:5:0:0:0:"; // remote key 3 pressed, motion 5
        const QByteArray rest = "1:2:S1:2:d1:2:7:1:2:3:4:3:0:100:0:0:" // condition kind 7, wait 100 ms
                                "2:2:S2:2:d2:2:1:1:10:0:0:9:8:7:6:5:"  // distance = 10, execution kind 9
                                "3:2:S3:2:d3:2:6:0:0:0:0:5:0:0:0:0:";  // condition 6, execution 5
        const QByteArray file = header + known + rest;
        writeFile(path("other.kva"), file);
        openFile(path("other.kva"));
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        QCOMPARE(w->ListView1->topLevelItemCount(), 4);
        const auto cell = [&](int row, int column) { return w->ListView1->topLevelItem(row)->text(column); };
        QCOMPARE(cell(1, 2), QString::fromUtf8("만일 Z축이   "));
        QCOMPARE(cell(1, 3), QString::fromUtf8(" 100msec 대기"));
        QCOMPARE(cell(2, 3), QString::fromUtf8("번으로 이동"));
        QCOMPARE(cell(3, 2), QString::fromUtf8("만일 Y축이   "));
        QCOMPARE(cell(3, 3), QStringLiteral(" "));

        const QString cond =
            QString::fromUtf8("인덱스 %1 문의 조건 종류(%2)는 이 편집기에 없는 종류라서 보여 줄 수 "
                              "없습니다.");
        const QString exec =
            QString::fromUtf8("인덱스 %1 문의 실행 종류(%2)는 이 편집기에 없는 종류라서 보여 줄 수 "
                              "없습니다.");
        const QString kept =
            QString::fromUtf8("이 문은 수정할 수 없으며, 저장하거나 다운로드하면 읽은 그대로 쓰입니다.");
        StatementEditor &e = *w->editor;
        auto *condNotShown = find<QLabel>("CondNotShownLabel");
        auto *execNotShown = find<QLabel>("ExecNotShownLabel");
        // Which halves show their pages, and what stands in place of the others.
        const auto halves = [&] {
            return QStringList{e.PageControl1->isHidden() ? condNotShown->text() : QStringLiteral("pages"),
                               e.PageControl2->isHidden() ? execNotShown->text() : QStringLiteral("pages")};
        };
        QCOMPARE(halves(), (QStringList{"pages", "pages"}));
        struct Pick {
            int row;
            QStringList told; // once, as one message of these lines
            QStringList shown;
        };
        const Pick picks[] = {
            {1, {cond.arg(1).arg(7), kept}, {cond.arg(1).arg(7), "pages"}},
            {2, {exec.arg(2).arg(9), kept}, {"pages", exec.arg(2).arg(9)}},
            {3, {cond.arg(3).arg(6), exec.arg(3).arg(5), kept}, {cond.arg(3).arg(6), exec.arg(3).arg(5)}},
            {0, {}, {"pages", "pages"}},
        };
        for (const Pick &p : picks) {
            d.messages.clear();
            clickRow(p.row);
            QCOMPARE(d.messages, p.told.isEmpty() ? QStringList() : QStringList{p.told.join('\n')});
            QCOMPARE(halves(), p.shown);
            QCOMPARE(e.StNameEdit->text(), QStringLiteral("S%1").arg(p.row));
            if (p.row == 0)
                continue;
            // Update would write the pages on screen over what they cannot show.
            d.messages.clear();
            click("UpdateStSbtn");
            QCOMPARE(d.messages, QStringList{p.told.join('\n')});
            QVERIFY(!doc().Modified);
        }
        // The half it can show loads as usual: distance "=", 10.
        clickRow(2);
        QCOMPARE(e.PageControl1->currentIndex(), 1);
        QCOMPARE(e.C1P2_Edit->value(), 10);

        // An Update of a statement it shows whole, then Save: every statement as it was read.
        clickRow(0);
        click("UpdateStSbtn");
        QVERIFY(doc().Modified);
        click("SaveSbtn");
        QCOMPARE(readAll(path("other.kva")), file);

        // Add takes the half it cannot show as the statement shown holds it, the other from the pages.
        clickRow(1);
        e.E3P1_Edit->setValue(200);
        d.messages.clear();
        click("AddStSbtn");
        QCOMPARE(doc().StatementCount, 5u);
        QCOMPARE(doc().Statements[4].ParamBlock(), (std::array<uint8_t, 10>{7, 1, 2, 3, 4, 3, 0, 200, 0, 0}));
        QCOMPARE(d.messages, QStringList{cond.arg(4).arg(7) + '\n' + kept});

        // The first statement is the one an Open shows: it is told at once.
        writeFile(path("first.kva"), header + rest + known);
        d.messages.clear();
        d.answers.push_back(kv::Dialogs::No); // the added statement is not saved
        openFile(path("first.kva"));
        QCOMPARE(d.messages, QStringList{cond.arg(0).arg(7) + '\n' + kept});
        QCOMPARE(doc().StatementCount, 4u);
    }

    void saveAsForcesKva_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "act"
                                      << "act.kva";
        QTest::newRow("other extension") << "act.txt"
                                         << "act.kva";
        QTest::newRow("kva kept") << "act.kva"
                                  << "act.kva";
        QTest::newRow("dot in the folder only") << "f.d/act"
                                                << "f.d/act.kva";
        QTest::newRow("hidden file") << ".act"
                                     << ".act.kva";
    }
    void saveAsForcesKva() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QVERIFY(QDir(dir->path()).mkpath("f.d"));
        newDocument();
        d.files.push_back(path(chosen));
        QTest::mouseClick(w->SaveasSbtn, Qt::LeftButton);
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        QVERIFY(d.questions.isEmpty());
        QVERIFY(readAll(path(written)).startsWith("1:13:"));
        QCOMPARE(QString::fromStdString(doc().FilePath + doc().FileName), path(written));
        QCOMPARE(w->windowTitle(), path(written));
        QVERIFY(!doc().Modified);
    }

    // A Save As whose write fails changes nothing: the document keeps its name, its caption and its own
    // file, and the next Save writes there without a question.
    void failedSaveAsKeepsTheDocumentsFile_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("folder that is a file") << "plain/new.kva" << false;
        QTest::newRow("disk full") << "new.kva" << true; // the file-size limit stands in for the full disk
    }
    void failedSaveAsKeepsTheDocumentsFile() {
        QFETCH(QString, target);
        QFETCH(bool, diskFull);
        writeFile(path("plain"), "keep");
        openTwoAndAddOne();
        d.files.push_back(path(target));
        const auto saveAs = [&] { QTest::mouseClick(w->SaveasSbtn, Qt::LeftButton); };
        if (diskFull)
            withFileSizeLimit(10, saveAs);
        else
            saveAs();

        QCOMPARE(d.messages.size(), 1);
        QVERIFY(d.messages[0].contains(path(target)));
        QCOMPARE(w->windowTitle(), path("two.kva"));
        QCOMPARE(QString::fromStdString(doc().FilePath + doc().FileName), path("two.kva"));
        QVERIFY(doc().Modified);
        QVERIFY(w->SaveSbtn->isEnabled());

        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        QVERIFY(d.questions.isEmpty());
        QCOMPARE(d.messages.size(), 1);
        QVERIFY(!doc().Modified);
        QVERIFY(readAll(path("two.kva")).contains(":Added:"));
        QCOMPARE(readAll(path(target)), QByteArray("<missing>"));
        QCOMPARE(readAll(path("plain")), QByteArray("keep"));
        QCOMPARE(w->windowTitle(), path("two.kva"));
    }

    void saveAsAsksBeforeReplacing() {
        newDocument();
        writeFile(path("old.kva"), "keep");
        d.files.push_back(path("old"));
        d.answers.push_back(kv::Dialogs::No);
        QTest::mouseClick(w->SaveasSbtn, Qt::LeftButton);
        QCOMPARE(d.questions.size(), 1);
        QCOMPARE(readAll(path("old.kva")), QByteArray("keep"));
        QCOMPARE(doc().FileName, std::string("Noname.kva"));
    }

    // Save asks before it writes over a file that New or Config named and that this document neither
    // read nor wrote: No keeps that file and leaves the document unsaved (a close then stays open), Yes
    // replaces it and makes it the document's own, which later Saves replace without asking. The
    // document's own file is never asked about, nor a file the user agreed to replace in Browse.
    void saveAsksBeforeReplacingAnotherFile_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("close"); // saved from the close's unsaved-changes question
        QTest::addColumn<int>("answer"); // to the replace question; -1: none is expected
        const int Yes = kv::Dialogs::Yes, No = kv::Dialogs::No;
        for (const char *s : {"new with the default name twice", "new naming a lesson",
                              "config renaming to a lesson", "a lesson put in place of its own file"}) {
            QTest::addRow("%s, yes", s) << s << false << Yes;
            QTest::addRow("%s, no", s) << s << false << No;
        }
        QTest::newRow("close, yes") << "new naming a lesson" << true << Yes;
        QTest::newRow("close, no") << "new naming a lesson" << true << No;
        QTest::newRow("its own file after open") << "open" << false << -1;
        QTest::newRow("its own file, config kept the name") << "config keeping the name" << false << -1;
        QTest::newRow("agreed to in browse") << "browse" << false << -1;
    }
    void saveAsksBeforeReplacingAnotherFile() {
        QFETCH(QString, setup);
        QFETCH(bool, close);
        QFETCH(int, answer);
        const QString lesson = path("Noname.kva");
        auto add = [&](const char *name) {
            w->editor->StNameEdit->setText(QString::fromLatin1(name));
            QTest::mouseClick(w->editor->AddStSbtn, Qt::LeftButton);
        };
        if (setup == "new with the default name twice") {
            newDocument();
            add("First");
            click("SaveSbtn");
            newDocument();
        } else if (setup == "new naming a lesson") {
            writeFile(lesson, TwoStatements);
            newDocument();
        } else if (setup == "config renaming to a lesson") {
            writeFile(lesson, TwoStatements);
            newDocument(QStringLiteral("a.kva"));
            add("First");
            click("SaveSbtn");
            runDialog(w->ConfigSbtn, [&](TForm2 &f) { f.FnameEdit->setText(lesson); });
        } else if (setup == "a lesson put in place of its own file") {
            writeFile(lesson, TwoStatements);
            openFile(lesson);
            QVERIFY(QFile::rename(lesson, path("moved.kva")));
            writeFile(lesson, TwoStatements + "0:");
        } else if (setup == "open") {
            writeFile(lesson, TwoStatements);
            openFile(lesson);
        } else if (setup == "config keeping the name") {
            newDocument();
            add("First");
            click("SaveSbtn");
            runDialog(w->ConfigSbtn, nullptr);
        } else {
            writeFile(lesson, TwoStatements);
            runDialog(w->NewSbtn, [&](TForm2 &f) {
                d.files.push_back(lesson);
                d.answers.push_back(kv::Dialogs::Yes);
                QTest::mouseClick(f.BrowseBtn, Qt::LeftButton);
                pickPlatform(f, 1);
            });
        }
        QCOMPARE(QString::fromStdString(doc().FilePath + doc().FileName), lesson);
        const QByteArray before = readAll(lesson);
        QVERIFY(before.startsWith("1:13:"));
        d.questions.clear();
        add("Second");

        const QString replace = QString::fromUtf8("%1 파일이 이미 있습니다.\n바꾸시겠습니까?").arg(lesson);
        QStringList asked;
        bool closed = false;
        if (close) {
            d.answers = {kv::Dialogs::Yes, kv::Dialogs::Answer(answer)};
            asked << QString::fromUtf8("변경된 내용을 저장하시겠습니까?");
            closed = w->close();
        } else {
            if (answer >= 0)
                d.answers = {kv::Dialogs::Answer(answer)};
            click("SaveSbtn");
        }
        if (answer >= 0)
            asked << replace;
        QCOMPARE(d.questions, asked);
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        const bool replaced = answer != kv::Dialogs::No;
        QCOMPARE(closed, close && replaced);
        QCOMPARE(doc().Modified, !replaced);
        QCOMPARE(w->SaveSbtn->isEnabled(), !replaced);
        if (replaced)
            QVERIFY(readAll(lesson).contains(":Second:"));
        else
            QCOMPARE(readAll(lesson), before);
        if (close)
            return;

        // Only a replaced file became the document's own: after No the next Save asks again.
        d.questions.clear();
        add("Third");
        d.answers = {kv::Dialogs::Yes};
        click("SaveSbtn");
        QCOMPARE(d.questions, replaced ? QStringList() : QStringList{replace});
        QVERIFY(readAll(lesson).contains(":Third:"));
    }

    // Only a file can be replaced: a folder or a FIFO standing where Save As, Save or Browse would put the
    // file is refused at once, saying why, and nothing is asked.
    void noRegularFileIsRefusedWithoutAQuestion_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        for (const char *command : {"save as", "save", "browse"})
            for (const char *kind : {"<dir>", "<fifo>"})
                QTest::addRow("%s, %s", command, kind) << command << kind;
    }
    void noRegularFileIsRefusedWithoutAQuestion() {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        const QString there = path("x.kva");
        if (kind == "<dir>")
            QVERIFY(QDir().mkdir(there));
        else
            QVERIFY(!specialFile(*dir, kind, "x.kva").empty());
        const QString written =
            QString::fromUtf8("액션 파일 %1을(를) 저장하지 못했습니다.\n일반 파일이 아닙니다.");
        QString told;
        if (command == "save as") {
            newDocument();
            d.files.push_back(there);
            click("SaveasSbtn");
            told = written.arg(there);
            QCOMPARE(doc().FileName, std::string("Noname.kva"));
        } else if (command == "save") {
            newDocument(QStringLiteral("x.kva"));
            click("SaveSbtn");
            told = written.arg(there);
        } else {
            d.files.push_back(there);
            QTest::mouseClick(w->Form2->BrowseBtn, Qt::LeftButton);
            told = QString::fromUtf8("%1: 일반 파일이 아닙니다.").arg(there);
            QCOMPARE(w->Form2->FnameEdit->text(), QStringLiteral("Noname.kva"));
        }
        QCOMPARE(d.questions, QStringList());
        QCOMPARE(d.messages, QStringList{told});
        if (command != "browse") {
            QVERIFY(doc().Modified);
            QVERIFY(w->SaveSbtn->isEnabled());
        }
        QCOMPARE(QFileInfo(there).isDir(), kind == "<dir>");
    }

    void browseGivesAKvaPath() {
        d.files.push_back(path("picked.txt"));
        QTest::mouseClick(w->Form2->BrowseBtn, Qt::LeftButton);
        QCOMPARE(w->Form2->FnameEdit->text(), path("picked.kva"));
        QVERIFY(d.questions.isEmpty());

        // An existing file is asked about, as Save as does: No keeps the name the edit had.
        writeFile(path("old.kva"), "keep");
        d.files.push_back(path("old.txt"));
        d.answers.push_back(kv::Dialogs::No);
        QTest::mouseClick(w->Form2->BrowseBtn, Qt::LeftButton);
        QCOMPARE(d.questions.size(), 1);
        QCOMPARE(w->Form2->FnameEdit->text(), path("picked.kva"));
        d.files.push_back(path("old.kva"));
        d.answers.push_back(kv::Dialogs::Yes);
        QTest::mouseClick(w->Form2->BrowseBtn, Qt::LeftButton);
        QCOMPARE(w->Form2->FnameEdit->text(), path("old.kva"));
    }

    // Browse and Save as share one save dialog: each opens in the folder the other was left in.
    void browseAndSaveAsShareTheirFolder() {
        newDocument();
        QVERIFY(QDir(dir->path()).mkpath("sub"));
        QVERIFY(QDir(dir->path()).mkpath("sub2"));
        d.files.push_back(path("sub/picked.txt"));
        QTest::mouseClick(w->Form2->BrowseBtn, Qt::LeftButton);
        d.files.push_back(path("sub2/saved.kva"));
        QTest::mouseClick(w->SaveasSbtn, Qt::LeftButton);
        QCOMPARE(d.folders.last(), path("sub"));
        QTest::mouseClick(w->Form2->BrowseBtn, Qt::LeftButton); // cancelled: nothing queued
        QCOMPARE(d.folders.last(), path("sub2"));
        QCOMPARE(w->Form2->FnameEdit->text(), path("sub/picked.kva"));
    }

    // A save that fails says why and keeps the document modified. A folder, a FIFO with a reader or a device
    // where the file should be is not written (replacing it is agreed to, should the save ask).
    void saveOfAnUnwritableFileKeepsModified_data() {
        noFileToSaveRows();
        QTest::newRow("no folder") << "<no folder>";
    }
    void saveOfAnUnwritableFileKeepsModified() {
        QFETCH(QString, kind);
        const QString name = kind == "<no folder>" ? "missing-folder/a.kva" : "a.kva";
        const QString why =
            QString::fromUtf8(kind == "<no folder>" ? "폴더가 없습니다." : "일반 파일이 아닙니다.");
        Listener listener;
        if (kind != "<no folder>")
            QVERIFY(listener.place(path(name)));
        newDocument(name);
        d.answers = {kv::Dialogs::Yes};
        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        QCOMPARE(d.messages,
                 QStringList{
                     QString::fromUtf8("액션 파일 %1을(를) 저장하지 못했습니다.\n%2").arg(path(name), why)});
        QVERIFY(doc().Modified);
        QVERIFY(w->SaveSbtn->isEnabled());
        QCOMPARE(listener.heard(), QByteArray());
    }

    // A document that never had a name (Delete at start marks it modified) is saved nowhere: Save, and
    // Close answered with Yes, fail as for an unwritable file and touch nothing in the working folder.
    void saveWithoutANameTouchesNothing_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("save") << false;
        QTest::newRow("close, yes") << true;
    }
    void saveWithoutANameTouchesNothing() {
        QFETCH(bool, close);
        writeFile(path(".tmp"), "keep");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        QTest::keyClick(w->ListView1, Qt::Key_Delete);
        QVERIFY(doc().Modified);
        if (close) {
            d.answers.push_back(kv::Dialogs::Yes);
            QVERIFY(!w->close());
        } else {
            QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        }
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(d.messages.size(), 1);
        QVERIFY(doc().Modified);
        QVERIFY(w->SaveSbtn->isEnabled());
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(dir->path()).entryList(all), QStringList{".tmp"});
        QCOMPARE(readAll(path(".tmp")), QByteArray("keep"));
    }

    // A disk that fills during Save: the write stops part-way (the file-size limit stands in for the
    // full disk) and the file saved before is still whole.
    void failedSaveLeavesTheOldFileWhole() {
        openTwoAndAddOne();
        withFileSizeLimit(rlim_t(TwoStatements.size()) + 10,
                          [&] { QTest::mouseClick(w->SaveSbtn, Qt::LeftButton); });

        QCOMPARE(d.messages.size(), 1);
        QVERIFY(doc().Modified);
        QCOMPARE(readAll(path("two.kva")), TwoStatements);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"two.kva"});
        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton); // room again
        QVERIFY(!doc().Modified);
        QVERIFY(readAll(path("two.kva")).contains(":Added:"));
    }

    // Closing, New and Open ask before a modified document goes: Yes saves it first, No drops it,
    // Cancel (or a save that fails) keeps everything as it was.
    void unsavedChangesAreAskedAbout_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("goesOn");
        for (const char *c : {"close", "new", "open"}) {
            QTest::addRow("%s, save", c) << c << int(kv::Dialogs::Yes) << false << true;
            QTest::addRow("%s, drop", c) << c << int(kv::Dialogs::No) << false << true;
            QTest::addRow("%s, cancel", c) << c << int(kv::Dialogs::Cancel) << false << false;
            QTest::addRow("%s, save fails", c) << c << int(kv::Dialogs::Yes) << true << false;
        }
    }
    void unsavedChangesAreAskedAbout() {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, goesOn);
        const QString file = saveFails ? "missing-folder/a.kva" : "a.kva";
        newDocument(file);
        writeFile(path("two.kva"), TwoStatements);
        d.answers.push_back(kv::Dialogs::Answer(answer));
        bool wentOn = false;
        if (command == "close") {
            wentOn = w->close();
        } else if (command == "new") {
            // The dialog is answered only where it is expected to show (an answerer left waiting would
            // outlive the test).
            int shown = 0;
            if (goesOn)
                answerDialog(
                    *w->Form2,
                    [](TForm2 &f) {
                        f.AnameEdit->setText("Next");
                        pickPlatform(f, 1);
                    },
                    true, &shown);
            QTest::mouseClick(w->NewSbtn, Qt::LeftButton);
            wentOn = doc().ActionName == "Next";
        } else {
            openFile(path("two.kva"));
            wentOn = doc().FileName == "two.kva";
        }
        QCOMPARE(d.questions, QStringList{QString::fromUtf8("변경된 내용을 저장하시겠습니까?")});
        QCOMPARE(wentOn, goesOn);
        QCOMPARE(d.messages.size(), saveFails ? 1 : 0);
        const bool saved = answer == kv::Dialogs::Yes && !saveFails;
        QCOMPARE(readAll(path(file)).startsWith("1:13:"), saved);
        if (!goesOn) {
            QVERIFY(doc().Modified);
            QCOMPARE(doc().FileName, std::string("a.kva"));
        }
    }

    // A line break pasted into an edit whose text goes into the file keeps only its first line, and the
    // writer never puts one into the file's line.
    void pastedLineBreaksNeverReachTheFile_data() {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("CR") << "\r";
    }
    void pastedLineBreaksNeverReachTheFile() {
        QFETCH(QString, lineBreak);
        auto paste = [&](QLineEdit *e, const QString &first) {
            e->clear();
            QApplication::clipboard()->setText(first + lineBreak + "second" + lineBreak);
            e->paste();
            QCOMPARE(e->text(), first);
        };
        runDialog(w->NewSbtn, [&](TForm2 &f) {
            f.FnameEdit->setText(path("a.kva"));
            pickPlatform(f, 1);
            paste(f.AnameEdit, "Act");
            paste(f.AuthorEdit, "Kim");
            paste(f.EmailEdit, "k@x");
            paste(f.DescEdit, "Desc");
        });
        StatementEditor &e = *w->editor;
        for (const char *name : {"One", "Two"}) {
            paste(e.StNameEdit, name);
            paste(e.StDescEdit, QStringLiteral("About ") + name);
            QTest::mouseClick(e.AddStSbtn, Qt::LeftButton);
        }
        // Set by program: the same.
        w->Form2->DescEdit->setText("Set" + lineBreak + "more");
        QCOMPARE(w->Form2->DescEdit->text(), QStringLiteral("Set"));
        // The writer's own guard, for a text that came in some other way.
        doc().Statements[1].Description = "Held" + kv::toCp949(lineBreak) + "back";
        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        QVERIFY(d.messages.isEmpty());

        const QByteArray bytes = readAll(path("a.kva"));
        QVERIFY(!bytes.contains('\n') && !bytes.contains('\r'));
        kv::sActionInfo back;
        QVERIFY(kv::ReadActionData(bytes.toStdString(), back).ok());
        QCOMPARE(back.ActionName, std::string("Act"));
        QCOMPARE(back.Author, std::string("Kim"));
        QCOMPARE(back.Email, std::string("k@x"));
        QCOMPARE(back.Description, std::string("Desc"));
        QCOMPARE(back.StatementCount, 2u);
        QCOMPARE(back.Statements[0].Name, std::string("One"));
        QCOMPARE(back.Statements[0].Description, std::string("About One"));
        QCOMPARE(back.Statements[1].Name, std::string("Two"));
        QCOMPARE(back.Statements[1].Description, std::string("Held"));
    }

    void configAcceptedWritesTheHeaderBack() {
        writeFile(path("two.kva"), TwoStatements);
        openFile(path("two.kva"));
        QStringList seen;
        runDialog(w->ConfigSbtn, [&](TForm2 &f) {
            seen << f.AnameEdit->text() << f.FnameEdit->text() << f.AuthorEdit->text() << f.DescEdit->text()
                 << QString::number(f.PF_Cb->currentIndex()) << QString::number(f.RemoconCb->isChecked());
            f.FnameEdit->setText(path("renamed.kva"));
            f.AuthorEdit->setText(QStringLiteral("Lee"));
        });
        QCOMPARE(seen, (QStringList{"Walk", path("two.kva"), "Kim", "", "1", "1"}));
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(doc().Author, std::string("Lee"));
        QCOMPARE(doc().StatementCount, 2u);
        QVERIFY(doc().Modified);
        QVERIFY(w->SaveSbtn->isEnabled());
        // Without a language file Config keeps the stored title.
        QCOMPARE(w->Form2->windowTitle(), QStringLiteral("New Action"));

        QTest::mouseClick(w->SaveSbtn, Qt::LeftButton);
        QCOMPARE(readAll(path("two.kva")), TwoStatements);
        QVERIFY(readAll(path("renamed.kva"))
                    .startsWith("1:13:0000000000000:Lee:kim@example.org:4:Walk:6:(null):"));
    }

    // Empty header texts come back from the file as "(null)": Config shows them empty, and OK keeps the
    // bytes of those the user left alone; a field the user typed into takes what was typed.
    void configShowsEmptyHeaderTextsEmpty() {
        const QByteArray file = "1:13:0000000000000:(null):(null):4:Walk:6:(null):0:1:0:2:";
        writeFile(path("empty.kva"), file);
        openFile(path("empty.kva"));
        QStringList seen;
        runDialog(w->ConfigSbtn, [&](TForm2 &f) {
            seen << f.AuthorEdit->text() << f.EmailEdit->text() << f.DescEdit->text();
        });
        QCOMPARE(seen, (QStringList{"", "", ""}));
        QCOMPARE(doc().Author, std::string("(null)"));
        click("SaveSbtn");
        QCOMPARE(readAll(path("empty.kva")), file);

        runDialog(w->ConfigSbtn, [&](TForm2 &f) {
            seen = {f.AuthorEdit->text()};
            f.EmailEdit->setText(QStringLiteral("x"));
            f.EmailEdit->clear(); // typed and taken back: as it was
            QTest::keyClicks(f.DescEdit, QStringLiteral("About"));
        });
        QCOMPARE(seen, QStringList{""});
        click("SaveSbtn");
        QCOMPARE(readAll(path("empty.kva")), "1:13:0000000000000:(null):(null):4:Walk:5:About:0:1:0:2:");
    }

    void configRefusedForAPlatformOutsideTheList() {
        writeFile(path("nine.kva"), "1:0:(null):(null):(null):1:A:0:(null):0:9:0:2:");
        openFile(path("nine.kva"));
        int index = 0;
        runDialog(w->ConfigSbtn, [&](TForm2 &f) {
            index = f.PF_Cb->currentIndex();
            f.AuthorEdit->setText(QStringLiteral("changed"));
        });
        QCOMPARE(index, -1);
        QCOMPARE(d.messages, QStringList{QString::fromUtf8("설정 에러")});
        QCOMPARE(doc().Author, std::string("(null)"));
        QVERIFY(!doc().Modified);
    }

    void languageFileTextsAndFontOnTheDialog() {
        const std::string ini =
            kv::cp949FromUtf8("[CONFIG]\nFONT=NanumGothic\nFSIZE=11\n[TEXT]\n"
                              "T31=Dist\nT53=새 액션\nT55=Settings\nT67=Name\nT73=Pick\n");
        writeFile(path("lang_vm.ini"), QByteArray::fromStdString(ini));
        w = std::make_unique<VelmoraWindow>(d, dir->path());
        QVERIFY(w->LangLoaded);
        QString title;
        runDialog(
            w->NewSbtn, [&](TForm2 &f) { title = f.windowTitle(); }, false);
        QCOMPARE(title, QString::fromUtf8("새 액션"));
        TForm2 &f = *w->Form2;
        QCOMPARE(f.Label67->text(), QStringLiteral("Name"));
        QCOMPARE(f.BrowseBtn->text(), QStringLiteral("Pick"));
        QCOMPARE(f.DistanceCb->text(), QStringLiteral("Dist"));
        QCOMPARE(f.Label68->text(), QString()); // a key the file lacks is empty
        for (QWidget *c : {static_cast<QWidget *>(&f), static_cast<QWidget *>(f.DistanceCb),
                           static_cast<QWidget *>(f.AnameEdit)}) {
            QCOMPARE(c->font().family(), QStringLiteral("NanumGothic"));
            QCOMPARE(c->font().pointSize(), 11);
        }

        writeFile(path("two.kva"), TwoStatements);
        openFile(path("two.kva"));
        runDialog(
            w->ConfigSbtn, [&](TForm2 &f) { title = f.windowTitle(); }, false);
        QCOMPARE(title, QStringLiteral("Settings"));
    }

    // Texts the user left alone are saved with the bytes they were read from, although those bytes do
    // not decode; an Update shows and writes the texts of the statement the editor shows.
    void untouchedTextsKeepTheirBytes_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("saved");
        const QByteArray head = "1:13:0000000000000:Au\xFF"
                                "A:e\xFF:2:N\xFF:2:D\xFF:0:1:";
        const QByteArray st0 = "0:2:A\xFF:2:d\xFF:2:0:0:0:0:0:0:0:0:0:0:";
        const QByteArray st1 = "1:2:A\xFE:2:d\xFE:2:0:0:0:0:0:0:0:0:0:0:";
        QTest::newRow("Config then OK") << QStringList{"Config"} << Undecodable;
        QTest::newRow("another row, then the first, Update")
            << QStringList{"row 1", "row 0", "UpdateStSbtn"} << Undecodable;
        QTest::newRow("second Update writes the shown statement again")
            << QStringList{"row 1", "UpdateStSbtn", "UpdateStSbtn"} << Undecodable;
        QTest::newRow("Add takes the shown texts")
            << QStringList{"row 1", "AddStSbtn"}
            << head + "3:2:" + st0 + st1 + "2:2:A\xFE:2:d\xFE:2:0:0:0:0:0:0:0:0:0:0:";
    }
    void untouchedTextsKeepTheirBytes() {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, saved);
        openUndecodable();
        runSteps(steps);
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        click("SaveSbtn");
        QCOMPARE(readAll(path("u.kva")), saved);
    }

    // A file opened and saved with no change keeps its bytes: a text written empty ("(null)" after the
    // length 0) comes back empty, and one that really reads "(null)" (the length 6) keeps that length,
    // shown empty as well.
    void openedAndSavedUnchangedKeepsItsBytes_data() {
        QTest::addColumn<QString>("made"); // "new": by New and Add with every text empty
        QTest::addColumn<QStringList>("steps");
        for (const char *made : {"new", "(null) texts"}) {
            QTest::addRow("%s, Update", made) << made << QStringList{"UpdateStSbtn"};
            QTest::addRow("%s, Config then OK", made) << made << QStringList{"Config"};
            QTest::addRow("%s, second row, Update", made) << made << QStringList{"row 1", "UpdateStSbtn"};
        }
    }
    void openedAndSavedUnchangedKeepsItsBytes() {
        QFETCH(QString, made);
        QFETCH(QStringList, steps);
        const QString file = path("made.kva");
        if (made == "new") {
            runDialog(w->NewSbtn, [&](TForm2 &f) {
                f.FnameEdit->setText(file);
                pickPlatform(f, 1);
                for (QLineEdit *e : {f.AuthorEdit, f.EmailEdit, f.DescEdit})
                    e->clear();
            });
            for (const char *name : {"", "Named"}) {
                w->editor->StNameEdit->setText(QString::fromLatin1(name));
                w->editor->StDescEdit->clear();
                click("AddStSbtn");
            }
            click("SaveSbtn");
            QCOMPARE(readAll(file),
                     QByteArray("1:13:0000000000000:(null):(null):12:NoActionName:0:(null):0:1:2:2:"
                                "0:0:(null):0:(null):2:0:0:0:0:0:0:0:0:0:0:"
                                "1:5:Named:0:(null):2:0:0:0:0:0:0:0:0:0:0:"));
        } else {
            writeFile(file, "1:13:0000000000000:(null):(null):4:Walk:6:(null):0:1:2:2:"
                            "0:6:(null):6:(null):2:0:0:0:0:0:0:0:0:0:0:"
                            "1:0:(null):6:(null):2:0:0:0:0:0:0:0:0:0:0:");
        }
        const QByteArray before = readAll(file);
        openFile(file);
        QCOMPARE(w->editor->StNameEdit->text(), QString());
        QCOMPARE(w->editor->StDescEdit->text(), QString());
        runSteps(steps);
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
        QVERIFY(doc().Modified);
        click("SaveSbtn");
        QCOMPARE(readAll(file), before);
    }

    // A text the user changed is converted; a refused character leaves the text, and so its bytes, as
    // they were.
    void editedTextsAreConverted_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("replace"); // select everything first, else type at the end
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QByteArray>("stored");
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("author retyped") << "AuthorEdit" << true << "Kim" << 0 << QByteArray("Kim");
        QTest::newRow("action name in Korean") << "AnameEdit" << true << QString::fromUtf8("한글") << 0
                                               << QByteArray::fromStdString(kv::cp949FromUtf8("한글"));
        QTest::newRow("author typed on") << "AuthorEdit" << false << "x" << 0 << QByteArray("Au?Ax");
        QTest::newRow("author refuses an emoji") << "AuthorEdit" << false << emoji << 1
                                                 << QByteArray("Au\xFF"
                                                               "A");
        QTest::newRow("statement name typed on") << "StNameEdit" << false << "x" << 0 << QByteArray("A?x");
        QTest::newRow("statement name refuses an emoji")
            << "StNameEdit" << false << emoji << 1 << QByteArray("A\xFF");
        QTest::newRow("statement description retyped") << "StDescEdit" << true << QString::fromUtf8("새") << 0
                                                       << QByteArray::fromStdString(kv::cp949FromUtf8("새"));
    }
    void editedTextsAreConverted() {
        QFETCH(QString, edit);
        QFETCH(bool, replace);
        QFETCH(QString, typed);
        QFETCH(int, messages);
        QFETCH(QByteArray, stored);
        openUndecodable();
        auto change = [&] {
            auto *e = find<QLineEdit>(qPrintable(edit));
            e->setFocus();
            if (replace)
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            else
                e->end(false);
            type(e, typed);
        };
        std::string kv::sActionInfo::*header = edit == "AuthorEdit"  ? &kv::sActionInfo::Author
                                               : edit == "AnameEdit" ? &kv::sActionInfo::ActionName
                                                                     : nullptr;
        if (header) {
            runDialog(w->ConfigSbtn, [&](TForm2 &) { change(); });
        } else {
            clickRow(0);
            change();
            click("UpdateStSbtn");
        }
        QCOMPARE(d.messages.size(), messages);
        const kv::sStatement &st = doc().Statements[0];
        const std::string &field = header ? doc().*header : edit == "StNameEdit" ? st.Name : st.Description;
        QCOMPARE(QByteArray::fromStdString(field), stored);
    }

    // U+FFFD stands for stored bytes that did not decode, so an edit lets one through only where its
    // kept bytes show one. Pasted into a clean field, or beyond those the bytes show, it is refused with
    // the usual message and never stored as "?"; put back where the bytes had it, the bytes are stored.
    void pastedReplacementCharacter_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("field"); // "clean", "beyond" or "back"
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("pasted");
        const QString fffd(QChar::ReplacementCharacter);
        const std::pair<const char *, QByteArray> edits[] = {{"AnameEdit", "N\xFF"},
                                                             {"AuthorEdit", "Au\xFF"
                                                                            "A"},
                                                             {"EmailEdit", "e\xFF"},
                                                             {"DescEdit", "D\xFF"},
                                                             {"StNameEdit", "A\xFF"},
                                                             {"StDescEdit", "d\xFF"}};
        for (const auto &[edit, bytes] : edits) {
            QTest::addRow("%s, clean field", edit) << edit << "clean" << QByteArray("Kim") << true << fffd;
            // The paste is cut to its first line before it is looked at.
            QTest::addRow("%s, clean field, two lines pasted", edit)
                << edit << "clean" << QByteArray("Kim") << true << fffd + "\nx";
            QTest::addRow("%s, one more than its bytes show", edit)
                << edit << "beyond" << bytes << true << fffd;
            QTest::addRow("%s, put back where its bytes had it", edit)
                << edit << "back" << bytes << false << fffd;
        }
    }
    void pastedReplacementCharacter() {
        QFETCH(QString, edit);
        QFETCH(QString, field);
        QFETCH(QByteArray, stored);
        QFETCH(bool, refused);
        QFETCH(QString, pasted);
        auto *e = find<QLineEdit>(qPrintable(edit));
        auto change = [&] {
            e->setFocus();
            if (field == "clean") {
                e->selectAll();
                type(e, QStringLiteral("Kim"));
            } else if (field == "back") {
                e->setCursorPosition(int(e->text().indexOf(QChar::ReplacementCharacter)) + 1);
                e->backspace();
            } else {
                e->end(false);
            }
            QApplication::clipboard()->setText(pasted);
            e->paste();
        };
        using Field = std::string kv::sActionInfo::*;
        const std::map<QString, Field> header{{"AnameEdit", &kv::sActionInfo::ActionName},
                                              {"AuthorEdit", &kv::sActionInfo::Author},
                                              {"EmailEdit", &kv::sActionInfo::Email},
                                              {"DescEdit", &kv::sActionInfo::Description}};
        const bool inHeader = header.count(edit) != 0;
        if (field == "clean" && inHeader) {
            runDialog(w->NewSbtn, [&](TForm2 &f) {
                change();
                f.FnameEdit->setText(path("u.kva"));
                pickPlatform(f, 1);
            });
        } else if (field == "clean") {
            newDocument(QStringLiteral("u.kva"));
            change();
            click("AddStSbtn");
        } else if (inHeader) {
            openUndecodable();
            runDialog(w->ConfigSbtn, [&](TForm2 &) { change(); });
        } else {
            openUndecodable();
            clickRow(0);
            change();
            click("UpdateStSbtn");
        }
        QCOMPARE(d.messages, refused
                                 ? QStringList{QString::fromUtf8("액션 파일에 저장할 수 없는 문자입니다.")}
                                 : QStringList{});
        const kv::sStatement &st = doc().Statements[0];
        const std::string &bytes = inHeader               ? doc().*header.at(edit)
                                   : edit == "StNameEdit" ? st.Name
                                                          : st.Description;
        QCOMPARE(QByteArray::fromStdString(bytes), stored);
        click("SaveSbtn");
        const QByteArray saved = readAll(path("u.kva"));
        QVERIFY2(saved.startsWith("1:") && !saved.contains('?'), saved.constData());
    }

    // New keeps the texts a Config showed, not the bytes they were shown from: a U+FFFD pasted into a
    // field of the new document is refused, and no byte of the other document comes back. A text left
    // from the Config can still be typed on; its U+FFFD is stored as "?", as in any edited text.
    void newAfterConfigKeepsNoneOfTheOtherDocumentsBytes() {
        openUndecodable();
        runDialog(w->ConfigSbtn, nullptr, false);
        runDialog(w->NewSbtn, [&](TForm2 &f) {
            f.AnameEdit->setFocus();
            f.AnameEdit->end(false);
            type(f.AnameEdit, QStringLiteral("x"));
            QLineEdit *e = f.AuthorEdit;
            e->setFocus();
            e->selectAll();
            e->del();
            QApplication::clipboard()->setText(kv::fromCp949("Au\xFF"
                                                             "A"));
            e->paste();
            f.FnameEdit->setText(path("new.kva"));
            pickPlatform(f, 1);
        });
        QCOMPARE(d.messages, QStringList{QString::fromUtf8("액션 파일에 저장할 수 없는 문자입니다.")});
        QCOMPARE(doc().Author, std::string());
        QCOMPARE(doc().ActionName, std::string("N?x"));
        click("SaveSbtn");
        const QByteArray saved = readAll(path("new.kva"));
        QVERIFY2(saved.startsWith("1:") && !saved.contains('\xFF'), saved.constData());
    }

    // A paste is cut to its first line before the code-page check: what the cut drops is never refused.
    void pasteCutToItsFirstLineBeforeTheCodePageCheck_data() {
        QTest::addColumn<QString>("edit");
        for (const char *e : {"AnameEdit", "AuthorEdit", "EmailEdit", "DescEdit", "StNameEdit", "StDescEdit"})
            QTest::newRow(e) << e;
    }
    void pasteCutToItsFirstLineBeforeTheCodePageCheck() {
        QFETCH(QString, edit);
        auto *e = find<QLineEdit>(qPrintable(edit));
        e->clear();
        QApplication::clipboard()->setText(QStringLiteral("x\n") + QString::fromUcs4(U"\U0001F600"));
        e->paste();
        QCOMPARE(e->text(), QStringLiteral("x"));
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('|')));
    }

    // A paste that holds a character code page 949 cannot hold is refused whole, with one message: the
    // characters around it stay out too, and nothing of the text before it is lost.
    void pasteOutsideCodePage949RefusedWhole_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("pasted");
        const QString emoji =
            QString::fromUtf8("가") + QString::fromUcs4(U"\U0001F600") + QString::fromUtf8("나");
        const QString dash = QStringLiteral("a") + QChar(0x2014) + QString::fromUtf8("가").repeated(40);
        for (const char *e : {"StNameEdit", "StDescEdit", "AnameEdit", "DescEdit"}) {
            QTest::addRow("%s, emoji between syllables", e) << e << emoji;
            QTest::addRow("%s, em dash before 40 syllables", e) << e << dash;
        }
    }
    void pasteOutsideCodePage949RefusedWhole() {
        QFETCH(QString, edit);
        QFETCH(QString, pasted);
        auto *e = find<QLineEdit>(qPrintable(edit));
        e->setText(QStringLiteral("Kim"));
        e->setFocus();
        e->end(false);
        QApplication::clipboard()->setText(pasted);
        e->paste();
        QCOMPARE(d.messages, QStringList{QString::fromUtf8("액션 파일에 저장할 수 없는 문자입니다.")});
        QCOMPARE(e->text(), QStringLiteral("Kim"));
    }

    void characterOutsideCodePage949Refused() {
        QLineEdit *e = w->Form2->AuthorEdit;
        e->setText(QString::fromUtf8("김"));
        e->end(false);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("😀"));
        QApplication::sendEvent(e, &typed);
        QCOMPARE(e->text(), QString::fromUtf8("김"));
        QCOMPARE(d.messages, QStringList{QString::fromUtf8("액션 파일에 저장할 수 없는 문자입니다.")});
    }

    // ':' typed or pasted into an edit that refuses it: one message for the edit, and only the ':' go.
    void colonRefusedOncePerEdit_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("before"); // the edit's text, the caret after its first character
        QTest::addColumn<QString>("input");  // one character is typed, more are pasted
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("message");
        const QString korean = QString::fromUtf8("3학년:2반:실습");
        const QString t58 = QString::fromUtf8("':' 문자는 사용할 수 없습니다");
        const QString dialogText = QStringLiteral("':' is not allowed.");
        for (const char *e :
             {"StNameEdit", "StDescEdit", "AnameEdit", "AuthorEdit", "EmailEdit", "DescEdit"}) {
            const QString m = QByteArray(e).startsWith("St") ? t58 : dialogText;
            QTest::addRow("%s typed", e) << e << "ab"
                                         << ":"
                                         << "ab" << 1 << 1 << m;
            QTest::addRow("%s pasted a:b:c", e) << e << "xy"
                                                << "a:b:c"
                                                << "xabcy" << 4 << 1 << m;
            QTest::addRow("%s pasted Korean", e)
                << e << "" << korean << QString::fromUtf8("3학년2반실습") << 7 << 1 << m;
        }
        QTest::newRow("file name may hold it") << "FnameEdit"
                                               << "c"
                                               << ":x"
                                               << "c:x" << 3 << 0 << QString();
    }
    void colonRefusedOncePerEdit() {
        QFETCH(QString, edit);
        QFETCH(QString, before);
        QFETCH(QString, input);
        QFETCH(QString, left);
        QFETCH(int, caret);
        QFETCH(int, messages);
        QFETCH(QString, message);
        auto *e = w->findChild<QLineEdit *>(edit);
        if (!e)
            e = w->Form2->findChild<QLineEdit *>(edit);
        QVERIFY(e);
        e->setText(before);
        e->setCursorPosition(std::min<int>(1, int(before.size())));
        if (input.size() == 1) {
            QTest::keyClicks(e, input);
        } else {
            QApplication::clipboard()->setText(input);
            e->paste();
        }
        QCOMPARE(e->text(), left);
        QCOMPARE(e->cursorPosition(), caret);
        QCOMPARE(d.messages, QStringList(QList<QString>(messages, message)));
    }
};

QTEST_MAIN(TestFiles)
#include "test_files.moc"
