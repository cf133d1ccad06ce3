#pragma once
// Names of the INI files the programs write.
#include <QString>

namespace kv {

// The path with its file name's extension (from the last '.') replaced by ".INI"; a name without one gets it.
QString withIniExtension(const QString &path);

// The program INI in the given folder: named like the running executable, with the extension ".INI".
QString programIniPath(const QString &folder);

} // namespace kv
