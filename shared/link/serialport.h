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

// Opening failed; what() says the cause and the fix in plain words (code page 949).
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
    // Waits until need bytes of output space are free, in a local event loop woken as bytes leave, so
    // the window stays responsive. False when the port is closed or fails meanwhile, or when the time
    // limit passes first: the line time of what is pending plus a margin, or limitMs when not
    // negative and shorter (a stalled line must never hold the program).
    bool WaitOutSpace(int need, int limitMs = -1);
    // Waits until every byte written has left the program.
    bool WaitAllSent() { return WaitOutSpace(settings_.outSize); }
    // How long a window closing its port waits for the output to drain at most.
    static constexpr int CloseWaitLimitMs = 3000;
    // What a wait for output space allows beyond the line time of the pending bytes.
    static constexpr int OutWaitMarginMs = 1000;
    // Time the line needs for the bytes still waiting in the output buffer (10 bits a byte).
    int pendingLineTimeMs() const;
    void FlushInBuffer();
    void FlushOutBuffer();

    // The line a program shows when the device went away under the open port (code page 949).
    std::string lostText() const;

    // What open() says for a failure (code page 949), from the device path and the errno of the failed open.
    static std::string openFailureText(const std::string &path, int error);

  signals:
    // Received bytes are waiting (count = bytes available, capped at 65535).
    void TriggerAvail(unsigned count);
    void PortOpen();
    void PortClose();
    // The device went away under an open port (unplugged, switched off, its program ended); emitted
    // once, right after the close event it causes.
    void DeviceLost();

  private:
    void onReadyRead();
    void onError(int error);
    void loseDevice();

    Settings settings_;
    QSerialPort *port_ = nullptr;
    std::string path_;
    bool closing_ = false;
    unsigned openCount_ = 0; // tells a stale peer-vanished close from the current session
    bool lost_ = false;      // the device went away in this session: its close is on its way
};

} // namespace kv
