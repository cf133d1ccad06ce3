#pragma once
// Paths that are no regular file but carry a reader's extension: a FIFO nobody writes to ("<fifo>")
// and a link to an endless device ("<device>"), and a link to a file whose read fails ("<read error>"); and
// for window tests, tables of such paths, of a file far too large to be a settings or text file, whose rows
// fail, not hang, when a reader opens them, of files that cannot be read as text, and of sizes at the limit.
#include "boundedrow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A regular file whose read fails with an input/output error for every user, root included: nothing is
// mapped at address 0. And one that no user may read: root may open it, but its read fails all the same.
inline const QString ReadErrorFile = QStringLiteral("/proc/self/mem");
inline const QString WriteOnlyFile = QStringLiteral("/proc/self/clear_refs");

inline std::string specialFile(const QTemporaryDir &dir, const QString &kind, const char *name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    const QByteArray native = QFile::encodeName(path);
    const bool made = kind == "<fifo>"         ? ::mkfifo(native.constData(), 0600) == 0
                      : kind == "<read error>" ? QFile::link(ReadErrorFile, path)
                                               : QFile::link("/dev/zero", path);
    return made ? native.toStdString() : std::string();
}

// A FIFO whose writer waits to hand its text to the first reader and then closes. A reader that should
// leave the FIFO alone but opens it does not hang: it gets the text, and wasRead() tells.
class FedFifo {
  public:
    FedFifo(const QString &path, std::string text) : path_(QFile::encodeName(path).toStdString()) {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            return;
        writer_ = std::thread([this, text = std::move(text)] {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC); // waits for a reader
            if (fd < 0)
                return;
            read_ = !releasing_;
            [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size()); // fits the pipe
            ::close(fd);
        });
    }
    ~FedFifo() {
        if (!writer_.joinable())
            return;
        // A reader of our own lets a writer still waiting go; it stays open until the writer is done.
        releasing_ = true;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0)
            ::close(fd);
    }
    FedFifo(const FedFifo &) = delete;
    FedFifo &operator=(const FedFifo &) = delete;

    bool made() const { return writer_.joinable(); }
    // A reader other than this object's release opened the FIFO.
    bool wasRead() const { return read_; }

  private:
    std::string path_;
    std::atomic<bool> releasing_{false};
    std::atomic<bool> read_{false};
    std::thread writer_;
};

// The rows of a table over what a save must never write in place of a file, in the column "kind": a
// folder, a FIFO that a reader holds open (a save could write to it at once) and a link to a terminal device.
inline void noFileToSaveRows() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "<dir>";
    QTest::newRow("FIFO with a reader") << "<fifo with reader>";
    QTest::newRow("link to a terminal device") << "<device>";
}

// Sets up the current row of a noFileToSaveRows() table at a path: a folder, or a FIFO whose reader is this
// object, or a link to a pseudo-terminal whose other end this object holds. heard() gives what reached the
// reader or the terminal.
class Listener {
  public:
    Listener() = default;
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;
    ~Listener() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool place(const QString &path) {
        QFETCH(QString, kind);
        const QByteArray native = QFile::encodeName(path);
        if (kind == "<dir>")
            return QDir().mkdir(path);
        if (kind == "<fifo with reader>") {
            if (::mkfifo(native.constData(), 0600) != 0)
                return false;
            fd_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            return fd_ >= 0;
        }
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return fd_ >= 0 && ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0 &&
               QFile::link(QFile::decodeName(::ptsname(fd_)), path);
    }

    QByteArray heard() const {
        QByteArray got;
        if (fd_ < 0)
            return got;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0)
            got.append(buf, qsizetype(n));
        return got;
    }

  private:
    int fd_ = -1;
};

// The rows of a table over paths that are no regular file, or a file far too large, in the column "kind".
inline void noFileRows() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "<fifo>";
    QTest::newRow("link to a device") << "<device>";
    QTest::newRow("folder") << "<dir>";
    QTest::newRow("8 GB file") << "<large>";
}

// A file of 8 GB that takes no room on disk (all of it a hole); false when the file system refuses it.
inline bool placeLargeFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, off_t(8) << 30) == 0;
    ::close(fd);
    return sized;
}

// Sets up the current row of a noFileRows() table: puts a FIFO that hands text to a reader opening it (kept
// in fifo), a link to an endless device, a folder or an 8 GB file at path. The device and large file rows
// run in a bounded child (see boundedrow.h). False when the row ends here: run in the child, skipped, or
// not set up.
inline bool placeNoFileRow(const QString &path, const std::string &text, std::unique_ptr<FedFifo> &fifo) {
    QFETCH(QString, kind);
    if ((kind == "<device>" || kind == "<large>") && !bounded::runHere())
        return false;
    if (kind == "<large>" && !placeLargeFile(path)) {
        QFile::remove(path);
        QTest::qSkip("the file system refuses a sparse 8 GB file", __FILE__, __LINE__);
        return false;
    }
    const bool made = kind == "<fifo>"     ? (fifo = std::make_unique<FedFifo>(path, text))->made()
                      : kind == "<device>" ? QFile::link("/dev/zero", path)
                      : kind == "<dir>"    ? QDir().mkdir(path)
                                           : true;
    return QTest::qVerify(made, "placeNoFileRow", qPrintable(kind), __FILE__, __LINE__);
}

// ASCII text in UTF-16 with its byte-order mark, as some editors save.
inline QByteArray utf16(const QByteArray &text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const char c : text)
        bytes += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    return bytes;
}

// The rows of a table over motion or action files with no first line to read, given a whole line: in the
// columns "content" and "empty" (true: the first line is empty; false: the bytes are no text).
inline void noFirstLineRows(const QByteArray &line) {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("LF first") << "\n" + line << true;
    QTest::newRow("CR LF first") << "\r\n" + line << true;
    QTest::newRow("CR first") << "\r" + line << true;
    QTest::newRow("byte-order mark, then CR LF") << "\xEF\xBB\xBF\r\n" + line << true;
    QTest::newRow("NUL byte in the line") << line.left(3) + '\0' + line.mid(3) + "\r\n" << false;
    QTest::newRow("UTF-16") << utf16(line + "\r\n", false) << false;
    QTest::newRow("UTF-16, big-endian") << utf16(line + "\r\n", true) << false;
}

// The rows of a table over files that stand there but cannot be read as text, in the column "kind": a read
// that fails with an input/output error, one that no user may make (root may open the file, but its read
// fails all the same), a text with NUL bytes, and texts in UTF-16 with either byte-order mark.
inline void unreadableRows() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("read error") << "<read error>";
    QTest::newRow("not allowed") << "<not allowed>";
    QTest::newRow("NUL bytes") << "<NUL>";
    QTest::newRow("UTF-16") << "<UTF-16>";
    QTest::newRow("UTF-16, big-endian") << "<UTF-16BE>";
}

// Puts the current row's file of an unreadableRows() table at path, holding text where it holds any. The two
// failing reads are links to files of the system whose reads fail for every user.
inline bool placeUnreadableRow(const QString &path, const QByteArray &text) {
    QFETCH(QString, kind);
    if (kind == "<read error>")
        return QFile::link(ReadErrorFile, path);
    if (kind == "<not allowed>")
        return QFile::link(WriteOnlyFile, path);
    QByteArray bytes;
    if (kind == "<NUL>") {
        bytes = text;
        bytes.insert(bytes.indexOf('\n') + 1, QByteArray(1, '\0'));
    } else {
        bytes = utf16(text, kind == "<UTF-16BE>");
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Why the programs say the current row's file of such a table was not read; error: as the reader met it (the
// two failing reads fail with what the system gives: an input/output error is said in Korean, a cause the
// programs do not know in the system's words).
inline QString unreadableWhy(int error) {
    QFETCH(QString, kind);
    if (kind == "<NUL>" || kind.startsWith("<UTF-16"))
        return QString::fromUtf8("텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)");
    if (error == EACCES || error == EPERM)
        return QString::fromUtf8("파일을 읽을 권한이 없습니다.");
    return QString::fromUtf8("파일을 읽을 수 없습니다. (%1)")
        .arg(error == EIO ? QString::fromUtf8("입출력 오류가 났습니다.")
                          : QString::fromLocal8Bit(std::strerror(error)));
}

// What a path of such a table holds, for comparing before and after: a link's target, else the file's bytes.
inline QByteArray heldAt(const QString &path) {
    const QString target = QFile::symLinkTarget(path);
    if (!target.isEmpty())
        return "link to " + QFile::encodeName(target);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

// A file of size bytes that begins with text; the rest is a hole that takes no room on disk.
inline bool placeSparseFile(const QString &path, const QByteArray &text, qint64 size) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() &&
           f.resize(size);
}

// The rows of a table over file sizes at the limit that readers keep to: the size, the first bytes (line,
// a whole first line with its line end) and the error of the read (0: read).
inline void sizeLimitRows(const QByteArray &line) {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("error");
    const auto limit = qint64(16) << 20;
    QTest::newRow("at the limit") << limit << line + "\r\n" << 0;
    QTest::newRow("one byte over, its line short") << limit + 1 << line + "\r\n" << EFBIG;
    QTest::newRow("1 GiB without a line end") << (qint64(1) << 30) << line << EFBIG;
}

// Sets up the current row of a sizeLimitRows() table at path. The 1 GiB row runs in a bounded child (see
// boundedrow.h). False when the row ends here: run in the child, or not set up.
inline bool placeSizeLimitRow(const QString &path) {
    QFETCH(qint64, size);
    QFETCH(QByteArray, start);
    if (size >= (qint64(1) << 30) && !bounded::runHere())
        return false;
    return QTest::qVerify(placeSparseFile(path, start, size), "placeSparseFile", "", __FILE__, __LINE__);
}
