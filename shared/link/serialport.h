#pragma once
// The serial port the programs talk through: a thin layer over QSerialPort with the operations the
// protocol code uses. Open and close events run inside open() and close(), before they return.
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"

class QSerialPort;

namespace kv {

// Opening failed; what() says the cause and the fix in plain words.
struct PortError : KvError {
    using KvError::KvError;
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    struct Settings {
        int inSize = 40960;   // input buffer, bytes
        int outSize = 40960;  // output buffer, bytes
        bool dtrRts = false;  // raise DTR and RTS while open
    };

    explicit SerialPort(QObject *parent = nullptr);
    SerialPort(Settings settings, QObject *parent);
    ~SerialPort() override;

    // Device path or name ("ttyUSB0", "/dev/ttyUSB0", "COM3" = /dev/ttyS2). Throws PortError on failure.
    // PortOpen is emitted inside this call.
    void open(const std::string &portText, int baud);
    // PortClose is emitted inside this call. Closing a closed port does nothing.
    void close();
    bool isOpen() const;

    void PutChar(uint8_t byte);
    void PutBlock(const uint8_t *data, size_t count);
    // Free bytes in the output buffer (16-bit, as the protocol code expects).
    int OutBuffFree() const;
    // Moves up to count received bytes into dst; returns how many were moved.
    size_t GetBlock(uint8_t *dst, size_t count);
    size_t InBuffUsed() const;
    void FlushInBuffer();
    void FlushOutBuffer();

signals:
    // Received bytes are waiting (count = bytes available, capped at 65535).
    void TriggerAvail(unsigned count);
    void PortOpen();
    void PortClose();

private:
    Settings settings_;
    QSerialPort *port_ = nullptr;
};

} // namespace kv
