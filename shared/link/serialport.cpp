#include "link/serialport.h"

#include "link/portlist.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {
// Finds out why QSerialPort could not open the device: it reports "permission" both for a missing
// right and for a port that another program holds.
int probeErrno(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int e = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : EBUSY;
    ::close(fd);
    return e == 0 ? EBUSY : e; // opened fine now: Qt's lock file says someone holds it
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
        return "The serial port " + path +
               " does not exist. Check that the cable or USB adapter is plugged "
               "in, then choose the port again.";
    case EACCES:
    case EPERM:
        return "No permission to open the serial port " + path +
               ". Add your user to the 'dialout' group "
               "(sudo usermod -aG dialout $USER), then log out and log in again.";
    case EBUSY:
        return "The serial port " + path +
               " is in use by another program. Close that program or its "
               "connection, then try again.";
    default:
        return "The serial port " + path + " could not be opened: " + std::strerror(error) + ".";
    }
}

void SerialPort::open(const std::string &portText, int baud) {
    close();
    path_ = portDevicePath(portText);
    if (path_.empty())
        throw PortError("No serial port is chosen. Type or choose a port name such as ttyUSB0.");
    port_->setPortName(QString::fromLocal8Bit(path_.data(), qsizetype(path_.size())));
    port_->setBaudRate(baud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    port_->setReadBufferSize(settings_.inSize);
    if (!port_->open(QIODevice::ReadWrite)) {
        const auto qtError = port_->error();
        const std::string reason = port_->errorString().toStdString();
        port_->clearError();
        int e = probeErrno(path_);
        if (qtError == QSerialPort::DeviceNotFoundError)
            e = ENOENT;
        if (e == 0)
            throw PortError("The serial port " + path_ + " could not be opened: " + reason + ".");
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

bool SerialPort::WaitOutSpace(int need, int limitMs) {
    if (port_->isOpen())
        port_->flush();
    QElapsedTimer t;
    t.start();
    while (OutBuffFree() < need) {
        if (!port_->isOpen() || (limitMs >= 0 && t.elapsed() >= limitMs))
            return false;
        if (!port_->waitForBytesWritten(100)) {
            const auto e = port_->error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                return false;
            port_->clearError();
        }
    }
    return port_->isOpen();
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
    // The peer vanished (USB adapter pulled, pty master closed): the port is useless though "open".
    // Closed from the event loop, not from inside QSerialPort's own notification.
    if (error == QSerialPort::ResourceError && port_->isOpen()) {
        const unsigned session = openCount_;
        QMetaObject::invokeMethod(
            this,
            [this, session] {
                if (port_->isOpen() && session == openCount_)
                    close();
            },
            Qt::QueuedConnection);
    }
}

} // namespace kv
