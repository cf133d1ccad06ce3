#pragma once
// Edits that show a text stored as code page 949 bytes. Bytes that do not decode (a file written by
// another tool) show as U+FFFD and would come back as "?"; as long as the edit still shows what its
// bytes showed, the bytes themselves come back, so a text the user left alone is stored as it was read.
#include <QString>
#include <string>

class QLineEdit;

namespace kv {

// Shows bytes in the edit and keeps them for editBytes.
void setEditBytes(QLineEdit *edit, const std::string &bytes);
// The same where the edit shows the bytes as another text (a stored "(null)" shows empty).
void setEditBytes(QLineEdit *edit, const std::string &bytes, const QString &shown);
// The bytes last given, while the edit shows what they were shown as; otherwise its text in code page 949.
std::string editBytes(const QLineEdit *edit);
// Drops the bytes last given: from now on the edit's text is converted, whatever it shows.
void forgetEditBytes(QLineEdit *edit);

// Whether the edit shows more U+FFFD than its kept bytes decode to and than before (its text before
// this change). Such a U+FFFD stands for no stored byte: it was typed or pasted, and would be stored
// as "?".
bool showsStrayReplacement(const QLineEdit *edit, const QString &before = QString());

} // namespace kv
