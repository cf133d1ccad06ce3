#pragma once
// Paths that are no regular file but carry a reader's extension: a FIFO nobody writes to ("<fifo>")
// and a link to an endless device ("<device>"); and for window tests, tables of such paths, and of a file
// far too large to be a settings or text file, whose rows fail, not hang, when a reader opens them.
#include "boundedrow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

inline std::string specialFile(const QTemporaryDir &dir, const QString &kind, const char *name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    const QByteArray native = QFile::encodeName(path);
    if (kind == "<fifo>" ? ::mkfifo(native.constData(), 0600) != 0 : !QFile::link("/dev/zero", path))
        return {};
    return native.toStdString();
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
