/*
 * Lets sibling programs pass the serial port between them over Unix local sockets. Each instance
 * listens in a private per-user folder on a socket named program-pid-serial. askToRelease connects
 * to every socket of the requested programs and sends the fixed request. It then waits, within 300
 * ms, for an answer, a disconnect or an error. On the listening side, acceptPending checks the
 * peer's uid, reads one request, emits releaseRequested and answers after the handler returns.
 * Sockets left by dead processes are removed both when listening and when asking.
 */
#include "link/handover.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace kv {

namespace {

const QByteArray kRequest = "RELEASEPORT\n";
const QByteArray kAnswer = "RELEASED\n";
// Whole budget of one askToRelease: a responsive sibling answers within milliseconds.
constexpr int kAskLimitMs = 300;
// A connection that has not sent its request by then is dropped.
constexpr int kIdleLimitMs = 2000;

std::atomic<int> nextSerial{0};

// SO_PEERCRED gives the peer's credentials. A negative descriptor, a failing call or a short
// result counts as a foreign peer, so only a peer with our own uid passes.
bool samePeerUser(qintptr descriptor) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof cred)
        return false;
    return cred.uid == ::getuid();
}

// A directory of ours that nobody else can enter; created when missing.
bool privateFolder(const QByteArray &path) {
    // An existing folder is reused, but lstat then demands a real directory (not a symlink) owned
    // by us. Any group or other permission bits are stripped back to 0700.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

// Sockets are named <program>-<pid>-<serial>.
QString programKey(PortHandover::Program program) {
    switch (program) {
    case PortHandover::Program::ControllerTool:
        return QStringLiteral("ctl");
    case PortHandover::Program::ActionEditor:
        return QStringLiteral("act");
    case PortHandover::Program::MotionEditor:
        return QStringLiteral("mot");
    }
    return {};
}

// sun_path holds 107 bytes and a NUL; the longest name is "ctl-" + a 7-digit pid + "-" + a serial.
constexpr int kSunPathMax = int(sizeof(sockaddr_un::sun_path)) - 1;
// socketsFit requires folder + "/" + 24 bytes to fit in 107. For example, an 82-byte folder fits
// exactly: 82 + 1 + 24 = 107.
constexpr int kLongestName = 24;
bool socketsFit(const QByteArray &folder) {
    return folder.size() + 1 + kLongestName <= kSunPathMax;
}

// The name must split into exactly three dash-separated parts with a positive numeric middle, so
// "mot-4121-0" gives 4121. Anything else gives 0, which socketFiles treats as not one of ours.
qint64 pidOfSocket(const QString &fileName) {
    const QStringList parts = fileName.split(u'-');
    if (parts.size() != 3)
        return 0;
    bool ok = false;
    qint64 pid = parts[1].toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// Left behind by a process that ended without closing it: the process is gone and nobody listens.
bool isStale(const QString &path, qint64 pid) {
    // A socket is stale only when kill(pid, 0) fails with ESRCH (success or EPERM keep it) and a
    // connect is refused. A path too long for sun_path is never judged stale, and the non-blocking
    // socket keeps connect from hanging.
    if (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        return false;
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un addr{};
    if (size_t(p.size()) >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool refused =
        ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

QStringList socketFiles(const QString &folder, const QString &prefix = {}) {
    QStringList paths;
    const QDir dir(folder);
    // QDir::System is needed because socket files are not regular files. Sorting by name fixes the
    // order in which askToRelease asks the instances of one program.
    const QStringList names = dir.entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        if (name.startsWith(prefix) && pidOfSocket(name) > 0)
            paths << dir.filePath(name);
    return paths;
}

void removeStale(const QStringList &paths) {
    for (const QString &path : paths)
        if (isStale(path, pidOfSocket(QFileInfo(path).fileName())))
            QFile::remove(path);
}

} // namespace

// The process-wide counter gives two PortHandover objects in one process distinct socket names.
PortHandover::PortHandover(QObject *parent) : QObject(parent), serial_(nextSerial++) {}

PortHandover::~PortHandover() {
    if (server_)
        server_->close(); // removes the socket file
}

QString PortHandover::socketFolder() {
    const uid_t uid = ::getuid();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is used only if it is our own directory, not writable by group or others,
    // and deep enough for the names. Otherwise the temporary path, then /tmp, is tried. The first
    // fallback whose names fit decides: if privateFolder fails there, the result is empty.
    if (!runtime.isEmpty()) {
        struct stat st {};
        if (::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
            (st.st_mode & 022) == 0) {
            const QByteArray folder = runtime + "/kavenor";
            if (socketsFit(folder) && privateFolder(folder))
                return QFile::decodeName(folder);
        }
    }
    const QByteArray suffix = "/kavenor-" + QByteArray::number(uid);
    for (const QByteArray &temp : {QFile::encodeName(QDir::tempPath()), QByteArray("/tmp")}) {
        const QByteArray fallback = temp + suffix;
        if (socketsFit(fallback))
            return privateFolder(fallback) ? QFile::decodeName(fallback) : QString();
    }
    return {};
}

QString PortHandover::socketPath() const {
    return server_ ? server_->fullServerName() : QString();
}

QList<PortHandover::Program> PortHandover::programsNamed(const QStringList &titles) {
    // Titles must match exactly. The contains check keeps each program once, in the order first
    // seen.
    static const std::pair<const char *, Program> known[] = {
        {"테살린", Program::MotionEditor},          {"Tessaline", Program::MotionEditor},
        {"벨모라", Program::ActionEditor},          {"Velmora", Program::ActionEditor},
        {"카베노르 도구", Program::ControllerTool}, {"Kavenor Tool", Program::ControllerTool},
    };
    QList<Program> programs;
    for (const QString &title : titles)
        for (const auto &[name, program] : known)
            if (title == QString::fromUtf8(name) && !programs.contains(program))
                programs << program;
    return programs;
}

void PortHandover::listen(Program own) {
    // Closing the old server first removes its socket file before a new name is claimed.
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        qWarning("Port hand-over unavailable: no private runtime folder");
        return;
    }
    removeStale(socketFiles(folder));
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1-%2-%3").arg(programKey(own)).arg(QCoreApplication::applicationPid()).arg(serial_));
    // Only a dead process of our own pid could have left this name.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    // The socket file is restricted to the user, and samePeerUser additionally checks each
    // connection's uid.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        qWarning("Port hand-over unavailable: %s", qPrintable(server_->errorString()));
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &PortHandover::acceptPending);
}

void PortHandover::acceptPending() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket *socket = server_->nextPendingConnection();
        // An accepted socket deletes itself on disconnect. A refused peer is aborted and scheduled
        // for deletion at once.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!samePeerUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The timer is parented to the socket, so it dies with it. Any connection still open after
        // 2 s is aborted.
        QTimer::singleShot(kIdleLimitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // This waits until all 12 request bytes are there; partial arrivals simply return and
            // wait for more.
            if (socket->bytesAvailable() < kRequest.size())
                return;
            socket->disconnect(this); // one request a connection; nested event loops must not see more
            if (socket->read(kRequest.size()) != kRequest) {
                socket->abort();
                return;
            }
            // The releaseRequested handler may run event loops while the port closes, during which
            // the socket can disconnect and be deleted. The QPointer tells whether it still
            // exists.
            QPointer<QLocalSocket> alive(socket);
            emit releaseRequested();
            // The port is closed now: tell the asker so that it can go on at once.
            if (alive) {
                alive->write(kAnswer);
                alive->disconnectFromServer();
            }
        });
        // Bytes that arrived before readyRead was connected would raise no new signal, so the
        // signal is emitted by hand.
        if (socket->bytesAvailable() > 0)
            emit socket->readyRead();
    }
}

void PortHandover::askToRelease(const QList<Program> &programs) {
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return;
    const QString own = socketPath();

    QEventLoop loop;
    int pending = 0;
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    // readyRead, disconnected and errorOccurred can all fire for one socket. The kvDone property
    // makes sure each socket lowers pending only once, and the last one quits the loop.
    auto finish = [&](QLocalSocket *s) {
        if (s->property("kvDone").toBool())
            return;
        s->setProperty("kvDone", true);
        if (--pending == 0)
            loop.quit();
    };

    for (const Program program : programs) {
        const QStringList paths = socketFiles(folder, programKey(program) + u'-');
        for (const QString &path : paths) {
            if (path == own)
                continue;
            // A stale sibling socket is deleted instead of asked.
            if (isStale(path, pidOfSocket(QFileInfo(path).fileName()))) {
                QFile::remove(path);
                continue;
            }
            auto *s = sockets.emplace_back(std::make_unique<QLocalSocket>()).get();
            ++pending;
            // If the listener belongs to another user, the socket counts as done and is aborted
            // without sending the request.
            connect(s, &QLocalSocket::connected, s, [s, &finish] {
                if (!samePeerUser(s->socketDescriptor())) {
                    finish(s);
                    s->abort();
                    return;
                }
                s->write(kRequest);
                s->flush(); // into the kernel now: a request must survive our time limit
            });
            connect(s, &QLocalSocket::readyRead, s, [s, &finish] {
                if (s->bytesAvailable() >= kAnswer.size())
                    finish(s);
            });
            connect(s, &QLocalSocket::disconnected, s, [s, &finish] { finish(s); });
            connect(s, &QLocalSocket::errorOccurred, s, [s, &finish] { finish(s); });
            s->connectToServer(path);
        }
    }

    // The loop runs only when someone was asked, and the timer bounds it at 300 ms.
    if (pending > 0) {
        QTimer::singleShot(kAskLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The handlers hold finish by reference, so they are cut off before the sockets are aborted.
    // The unique_ptrs delete the sockets on return.
    for (auto &s : sockets) {
        s->disconnect();
        s->abort();
    }
}

} // namespace kv
