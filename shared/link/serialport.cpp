#include "link/serialport.h"

#include "link/portlist.h"

#include "core/addedtexts.h"
#include "core/codepage.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {
// Finds out why QSerialPort could not open the device: it reports "permission" both for a missing
// right and for a port that another program holds, and an error of its own for a device that is no
// terminal (/dev/null). 0 when the device opens now and nothing holds it.
int probeErrno(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (!S_ISCHR(st.st_mode))
        return ENOTTY;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno; // EBUSY: a holder set it exclusive
    int e = ::isatty(fd) ? 0 : ENOTTY;
    if (e == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        e = EBUSY;
    ::close(fd);
    return e;
}
} // namespace

SerialPort::SerialPort(QObject *parent) : SerialPort(Settings{}, parent) {}

SerialPort::SerialPort(Settings settings, QObject *parent) : QObject(parent), settings_(settings) {
    port_ = new QSerialPort(this);
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

SerialPort::~SerialPort() {
    // No close event from the destructor: the receivers may be gone already.
    blockSignals(true);
    close();
}

std::string SerialPort::openFailureText(const std::string &path, int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return MsgText(Msg::PortMissing, {path});
    case EACCES:
    case EPERM:
        return MsgText(Msg::PortNoPermission, {path});
    case EBUSY:
        return MsgText(Msg::PortBusy, {path});
    case ENOTTY:
        return MsgText(Msg::PortNotSerial, {path});
    default:
        return MsgText(Msg::PortOpenFailed, {path, SystemCauseText(error)});
    }
}

std::string SerialPort::lostText() const {
    return MsgText(Msg::PortLost, {path_});
}

void SerialPort::open(const std::string &portText, int baud) {
    close();
    path_ = portDevicePath(portText);
    if (path_.empty())
        throw PortError(MsgText(Msg::PortNotChosen));
    // A file, a folder or a FIFO is no port, and is not even opened.
    if (struct stat st{}; ::stat(path_.c_str(), &st) == 0 && !S_ISCHR(st.st_mode))
        throw PortError(openFailureText(path_, ENOTTY));
    port_->setPortName(QString::fromLocal8Bit(path_.data(), qsizetype(path_.size())));
    port_->setBaudRate(baud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    port_->setReadBufferSize(settings_.inSize);
    if (!port_->open(QIODevice::ReadWrite)) {
        const auto qtError = port_->error();
        const std::string reason = toCp949(port_->errorString());
        port_->clearError();
        int e = probeErrno(path_);
        if (qtError == QSerialPort::DeviceNotFoundError)
            e = ENOENT;
        // Opened fine now: another program's lock file held it (which Qt reports as a permission error).
        if (e == 0 && qtError == QSerialPort::PermissionError)
            e = EBUSY;
        if (e == 0)
            throw PortError(MsgText(Msg::PortOpenFailed, {path_, reason}));
        throw PortError(openFailureText(path_, e));
    }
    // Another program of ours (or anything that locks ports) holding the same device: busy.
    if (::flock(int(port_->handle()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port_->close();
        throw PortError(openFailureText(path_, EBUSY));
    }
    // Pseudo-terminals refuse the modem lines ("unsupported operation"); that is harmless.
    port_->setDataTerminalReady(settings_.dtrRts);
    port_->setRequestToSend(settings_.dtrRts);
    port_->clearError();
    ++openCount_;
    lost_ = false;
    emit PortOpen();
}

void SerialPort::close() {
    if (!port_->isOpen() || closing_)
        return;
    closing_ = true;
    port_->close();
    closing_ = false;
    emit PortClose();
}

bool SerialPort::isOpen() const {
    return port_->isOpen();
}

void SerialPort::PutChar(uint8_t byte) {
    // Collected and written at the next event pass or wait: a download queues 64 bytes at a time.
    if (port_->isOpen())
        port_->write(reinterpret_cast<const char *>(&byte), 1);
}

void SerialPort::PutBlock(const uint8_t *data, size_t count) {
    // Bytes for a closed port are dropped, as a line without a peer would.
    if (!port_->isOpen() || count == 0)
        return;
    port_->write(reinterpret_cast<const char *>(data), qint64(count));
    port_->flush(); // out now, as the serial driver's writer would, not at the next event pass
}

int SerialPort::OutBuffFree() const {
    if (!port_->isOpen())
        return std::min(settings_.outSize, 65535);
    const qint64 free = qint64(settings_.outSize) - port_->bytesToWrite();
    return int(std::clamp<qint64>(free, 0, 65535));
}

size_t SerialPort::GetBlock(uint8_t *dst, size_t count) {
    if (!port_->isOpen() || count == 0)
        return 0;
    const qint64 n = port_->read(reinterpret_cast<char *>(dst), qint64(count));
    return n > 0 ? size_t(n) : 0;
}

int SerialPort::pendingLineTimeMs() const {
    if (!port_->isOpen())
        return 0;
    const qint64 baud = std::max<qint64>(port_->baudRate(), 1);
    return int(std::min<qint64>(port_->bytesToWrite() * 10 * 1000 / baud, 3600000));
}

bool SerialPort::WaitOutSpace(int need, int limitMs) {
    if (!port_->isOpen())
        return false;
    port_->flush();
    if (OutBuffFree() >= need)
        return true;
    const int bound = pendingLineTimeMs() + OutWaitMarginMs;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &SerialPort::PortClose, &loop, &QEventLoop::quit);
    connect(port_, &QSerialPort::bytesWritten, &loop, [&] {
        if (OutBuffFree() >= need)
            loop.quit();
    });
    timer.start(limitMs >= 0 ? std::min(limitMs, bound) : bound);
    loop.exec();
    return port_->isOpen() && OutBuffFree() >= need;
}

size_t SerialPort::InBuffUsed() const {
    return port_->isOpen() ? size_t(port_->bytesAvailable()) : 0;
}

void SerialPort::FlushInBuffer() {
    if (port_->isOpen())
        port_->clear(QSerialPort::Input);
}

void SerialPort::FlushOutBuffer() {
    if (port_->isOpen())
        port_->clear(QSerialPort::Output);
}

void SerialPort::onReadyRead() {
    const qint64 n = port_->bytesAvailable();
    if (n > 0)
        emit TriggerAvail(unsigned(std::min<qint64>(n, 65535)));
}

void SerialPort::onError(int error) {
    const int sysError = errno; // of the failed call this error stands for
    // A device that went away (USB adapter pulled, pty master closed) shows as a read error (end of
    // file, hang-up), a write error or a resource error; the port is useless though "open", and left
    // so its notifier would report the error again on every event pass. A line that only takes no
    // more bytes for now ("try again") is not gone: the waits for output space bound that.
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError &&
        error != QSerialPort::ResourceError)
        return;
    pollfd p{int(port_->handle()), POLLIN | POLLOUT, 0};
    const bool hungUp = ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (hungUp || (sysError != EAGAIN && sysError != EWOULDBLOCK && sysError != EINTR))
        loseDevice();
    else
        port_->clearError();
}

void SerialPort::loseDevice() {
    if (!port_->isOpen() || lost_)
        return;
    lost_ = true;
    // Closed from the event loop, not from inside QSerialPort's own notification.
    const unsigned session = openCount_;
    QMetaObject::invokeMethod(
        this,
        [this, session] {
            if (port_->isOpen() && session == openCount_) {
                close();
                emit DeviceLost();
            }
        },
        Qt::QueuedConnection);
}

} // namespace kv
