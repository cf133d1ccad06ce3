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
        int inSize = 40960;  // input buffer, bytes
        int outSize = 40960; // output buffer, bytes
        bool dtrRts = false; // raise DTR and RTS while open
        // The action editor's port: the serial component's own defaults.
        static Settings actionEditor() { return {4096, 4096, true}; }
    };

    explicit SerialPort(QObject *parent = nullptr);
    SerialPort(Settings settings, QObject *parent);
    ~SerialPort() override;

    // Device path or name ("ttyUSB0", "/dev/ttyUSB0", "COM3" = /dev/ttyS2). Throws PortError on failure.
    // PortOpen is emitted inside this call.
    void open(const std::string &portText, int baud);
    // The device path open() used last.
    std::string devicePath() const { return path_; }
    // PortClose is emitted inside this call. Closing a closed port does nothing.
    void close();
    bool isOpen() const;

    // PutChar's bytes leave at the next event pass or WaitOutSpace; PutBlock's leave at once.
    void PutChar(uint8_t byte);
    void PutBlock(const uint8_t *data, size_t count);
    // Free bytes in the output buffer (16-bit, as the protocol code expects).
    int OutBuffFree() const;
    // Moves up to count received bytes into dst; returns how many were moved.
    size_t GetBlock(uint8_t *dst, size_t count);
    size_t InBuffUsed() const;
    // Waits, without processing events, until need bytes of output space are free. False when the
    // port is closed or fails meanwhile (a wait that could never end), or limitMs (when not negative)
    // passes first.
    bool WaitOutSpace(int need, int limitMs = -1);
    // How long a window closing its port waits for the output to drain: a stuck line must not freeze it.
    static constexpr int CloseWaitLimitMs = 3000;
    void FlushInBuffer();
    void FlushOutBuffer();

    // What open() says for a failure, from the device path and the errno of the failed open.
    static std::string openFailureText(const std::string &path, int error);

  signals:
    // Received bytes are waiting (count = bytes available, capped at 65535).
    void TriggerAvail(unsigned count);
    void PortOpen();
    void PortClose();

  private:
    void onReadyRead();
    void onError(int error);

    Settings settings_;
    QSerialPort *port_ = nullptr;
    std::string path_;
    bool closing_ = false;
    unsigned openCount_ = 0; // tells a stale peer-vanished close from the current session
};

} // namespace kv
