/*
 * Derives INI file paths from a path or from the running executable's name.
 */
#include "ui/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv {

QString withIniExtension(const QString &path) {
    // For example, "/a.b/prog" has nameStart 5 and its last dot at 2, so it becomes
    // "/a.b/prog.INI".
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot >= nameStart ? path.left(dot) : path) + QStringLiteral(".INI");
}

QString programIniPath(const QString &folder) {
    return withIniExtension(
        QDir(folder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

} // namespace kv
