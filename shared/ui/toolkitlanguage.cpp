#include "ui/toolkitlanguage.h"

#include "core/codepage.h"
#include "core/inifile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

namespace kv {

namespace {

QString &translationsFolder() {
    static QString folder;
    return folder;
}

// The dialogs' and boxes' texts, and the port's error texts that messages quote.
const char *const KoreanCatalogues[] = {"qtbase_ko", "qtserialport_ko"};

// More of the file's texts hold Hangul than hold other letters only.
bool isKoreanLanguageFile(const IniFile &file) {
    int korean = 0, other = 0;
    for (const std::string &key : file.readSection("TEXT")) {
        const QString text = fromCp949(file.readString("TEXT", key, ""));
        bool hangul = false, letters = false;
        for (const QChar c : text) {
            hangul = hangul || c.script() == QChar::Script_Hangul;
            letters = letters || c.isLetter();
        }
        korean += hangul;
        other += letters && !hangul;
    }
    return korean > other;
}

} // namespace

void setToolkitTranslationsFolder(const QString &folder) {
    translationsFolder() = folder;
}

bool useToolkitLanguage(const IniFile &languageFile) {
    // Owned by the application, so that they go with it.
    static QList<QPointer<QTranslator>> installed;
    for (const QPointer<QTranslator> &t : std::as_const(installed))
        delete t.data(); // which uninstalls it
    installed.clear();
    if (languageFile.wasRead() && !isKoreanLanguageFile(languageFile))
        return false;
    const QString folder = translationsFolder().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                                          : translationsFolder();
    // A catalogue that is not installed leaves those texts in English.
    for (const char *name : KoreanCatalogues) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(QString::fromLatin1(name), folder) && QCoreApplication::installTranslator(t))
            installed << t;
        else
            delete t;
    }
    return !installed.isEmpty();
}

} // namespace kv
