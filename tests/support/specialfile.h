#pragma once
// Paths that are no regular file but carry a reader's extension: a FIFO nobody writes to ("<fifo>")
// and a link to an endless device ("<device>").
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <sys/stat.h>

inline std::string specialFile(const QTemporaryDir &dir, const QString &kind, const char *name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    const QByteArray native = QFile::encodeName(path);
    if (kind == "<fifo>" ? ::mkfifo(native.constData(), 0600) != 0 : !QFile::link("/dev/zero", path))
        return {};
    return native.toStdString();
}
