// The toolkit's own texts, the buttons of the boxes and questions and the labels of the file dialogs,
// speak the program's language: Korean with the built-in texts or a Korean language file, where the
// toolkit's Korean translation is installed. Without it, or with a language file in another language, they
// stay in the toolkit's English, and the programs start all the same.
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "boxtitle.h"

#include "core/codepage.h"
#include "ui/dialogs.h"
#include "ui/toolkitlanguage.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Most texts Korean: a file for Korean users, whatever few texts stay in Latin letters.
const char *const KoreanFile =
    "[TEXT]\nT1=카베노르 도구\nT2=통신 포트\nT4=포트열기\nT6=포트 검색(Scan)\nT18=No.\n";
// Most texts English: one Korean word does not make it a Korean file.
const char *const EnglishFile = "[TEXT]\nT1=Kavenor Tool\nT2=COM Port\nT4=Open Port\nT6=포트 검색\nT18=No.\n";

// What the user reads, in order: a message box's button; a question's three; the open dialog's three labels
// and two buttons; the save dialog's accept button.
const QStringList KoreanTexts = {"확인",           "예(&Y)",     "아니요(&N)", "취소", "다음에서 찾기:",
                                 "파일 이름(&N):", "파일 형식:", "열기(&O)",   "취소", "저장(&S)"};
const QStringList EnglishTexts = {
    "OK", "&Yes", "&No", "Cancel", "Look in:", "File &name:", "Files of type:", "&Open", "Cancel", "&Save"};

QString text(QDialog *dialog, const char *label) {
    auto *l = dialog->findChild<QLabel *>(QString::fromLatin1(label));
    return l ? l->text() : QStringLiteral("<no %1>").arg(label);
}

QString button(QDialog *dialog, QDialogButtonBox::StandardButton which) {
    auto *box = dialog->findChild<QDialogButtonBox *>();
    QAbstractButton *b = box ? box->button(which) : nullptr;
    return b ? b->text() : QStringLiteral("<no button>");
}

} // namespace

class TestToolkitLanguage : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { kv::setToolkitTranslationsFolder({}); }

    void dialogsSpeakTheProgramsLanguage_data() {
        QTest::addColumn<bool>("velmora");
        QTest::addColumn<QString>("languageFile"); // empty: none
        QTest::addColumn<bool>("installed");       // the toolkit's Korean translation
        QTest::addColumn<bool>("korean");
        for (const bool velmora : {false, true}) {
            const QString program = velmora ? "Velmora, " : "KVdesk, ";
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(program + name)) << velmora;
            };
            row("built-in texts") << QString() << true << true;
            row("Korean language file") << QString::fromUtf8(KoreanFile) << true << true;
            row("English language file") << QString::fromUtf8(EnglishFile) << true << false;
            row("built-in texts, no translation installed") << QString() << false << false;
        }
    }
    void dialogsSpeakTheProgramsLanguage() {
        QFETCH(bool, velmora);
        QFETCH(QString, languageFile);
        QFETCH(bool, installed);
        QFETCH(bool, korean);
        QTemporaryDir dir, noTranslations;
        QVERIFY(dir.isValid() && noTranslations.isValid());
        if (installed && !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ko.qm"))
            QSKIP("the toolkit's Korean translation (qtbase_ko.qm, Debian's qt6-translations-l10n) is not "
                  "installed");
        if (!installed)
            kv::setToolkitTranslationsFolder(noTranslations.path());
        if (!languageFile.isEmpty()) {
            QFile f(dir.filePath(velmora ? "lang_vm.ini" : "lang_kvd.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(kv::toCp949(languageFile)));
        }

        // The real dialogs, given to the window as the program's entry gives them.
        kv::QtDialogs dialogs;
        std::unique_ptr<QWidget> window;
        if (velmora)
            window = std::make_unique<VelmoraWindow>(dialogs, dir.path());
        else
            window = std::make_unique<KvdeskWindow>(dialogs, dir.path());
        window->show();

        QStringList seen;
        auto read = [&](const std::function<void()> &step, const std::function<void(QDialog *)> &take) {
            QVERIFY(rig::readTheDialogOf(step, take));
        };
        read([&] { dialogs.showMessage("message"); },
             [&](QDialog *d) { seen << static_cast<QMessageBox *>(d)->buttons().value(0)->text(); });
        read([&] { dialogs.ask("question", true); },
             [&](QDialog *d) {
                 auto *box = static_cast<QMessageBox *>(d);
                 for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                     seen << box->button(b)->text();
             });
        read([&] { dialogs.openFile(dir.path(), "Action files (*.kva)", kv::OpenName::Existing); },
             [&](QDialog *d) {
                 seen << text(d, "lookInLabel") << text(d, "fileNameLabel") << text(d, "fileTypeLabel")
                      << button(d, QDialogButtonBox::Open) << button(d, QDialogButtonBox::Cancel);
             });
        read([&] { dialogs.saveFile(dir.path(), "a.kva", "Action files (*.kva)"); },
             [&](QDialog *d) { seen << button(d, QDialogButtonBox::Save); });
        QCOMPARE(seen, korean ? KoreanTexts : EnglishTexts);

        // The header dialog's two buttons are the toolkit's OK and Cancel too.
        if (velmora) {
            QStringList header;
            for (const char *name : {"OK_Bbtn", "Cancel_Bbtn"}) {
                auto *b = window->findChild<QPushButton *>(QString::fromLatin1(name));
                QVERIFY(b);
                header << b->text();
            }
            const QStringList expected = korean ? QStringList{"확인", "취소"} : QStringList{"OK", "Cancel"};
            QCOMPARE(header, expected);
        }
    }
};

QTEST_MAIN(TestToolkitLanguage)
#include "test_toolkit_language.moc"
