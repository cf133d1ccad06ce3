#pragma once
// The toolkit's own texts (the buttons of message boxes and questions, the file dialogs, the serial port's
// errors) in the language the program speaks.
#include <QString>

namespace kv {

class IniFile;

// Where the toolkit's translations are looked for; empty (the default): the toolkit's own folder.
void setToolkitTranslationsFolder(const QString &folder);

// Gives the toolkit the program's language, at start-up: Korean when the program speaks its built-in texts
// (no language file was read) or a Korean language file (more of its texts hold Hangul than hold other
// letters only), and the toolkit's translations are installed; the toolkit's built-in English otherwise.
// True when the Korean texts are in use.
bool useToolkitLanguage(const IniFile &languageFile);

} // namespace kv
