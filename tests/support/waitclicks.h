#pragma once
// Clicks that arrive while a program waits: a sibling that holds up the port hand-over, and clicks
// queued for the moment the fake controller has taken what the program now waits to have answered.
#include "fakecontroller.h"
#include "link/handover.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace rig {

// Listens where a running motion editor would (both programs ask it before opening) and takes the
// release request without ever answering, so that the asker waits out the hand-over's time limit.
class SlowSibling {
  public:
    SlowSibling() {
        const QString name = QStringLiteral("mot-%1-9999").arg(QCoreApplication::applicationPid());
        server_.listen(QDir(kv::PortHandover::socketFolder()).filePath(name));
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
            while (server_.nextPendingConnection()) {
                // kept open by the server, never answered
            }
        });
    }
    bool listening() const { return server_.isListening(); }

  private:
    QLocalServer server_;
};

// What the port button's clicks queued during a wait left behind.
struct QueuedClicks {
    QStringList told;  // the status bar's message after each click
    int outOfStep = 0; // clicks after which the button's state no longer followed the port
};

// Once ready() holds as the fake controller takes bytes (the program then waits for its reply), runs
// act `times` times afterMs later, all within that same wait.
inline void onceReceived(kv::FakeController &sim, std::function<bool()> ready, int afterMs,
                         std::function<void()> act, int times = 1) {
    auto armed = std::make_shared<QMetaObject::Connection>();
    *armed = QObject::connect(&sim, &kv::FakeController::bytesReceived, &sim,
                              [&sim, ready, afterMs, times, act, armed] {
                                  if (!ready())
                                      return;
                                  QObject::disconnect(*armed);
                                  for (int i = 0; i < times; ++i)
                                      QTimer::singleShot(afterMs, &sim, act);
                              });
}

// Clicks the port button `clicks` times afterMs after ready() held (see onceReceived). inStep tells
// whether the button's state follows the port.
inline std::shared_ptr<QueuedClicks>
portClicksOnceReceived(kv::FakeController &sim, std::function<bool()> ready, QPushButton *button,
                       QStatusBar *statusBar, std::function<bool()> inStep, int clicks, int afterMs) {
    auto result = std::make_shared<QueuedClicks>();
    onceReceived(
        sim, std::move(ready), afterMs,
        [=] {
            statusBar->clearMessage();
            QTest::mouseClick(button, Qt::LeftButton);
            result->told << statusBar->currentMessage();
            result->outOfStep += !inStep();
        },
        clicks);
    return result;
}

// The fake holds these bytes among those it received.
inline bool receivedBytes(const kv::FakeController &sim, const std::vector<uint8_t> &bytes) {
    const auto &got = sim.received();
    return std::search(got.begin(), got.end(), bytes.begin(), bytes.end()) != got.end();
}

// The servo-bus frame that reads one module's position: FF, A0+id, 00, checksum.
inline std::vector<uint8_t> readPositionFrame(int id) {
    const uint8_t d1 = uint8_t(0xA0 + id);
    return {0xFF, d1, 0x00, uint8_t(d1 & 0x7F)};
}

// A controller frame with this command byte has reached the fake.
inline bool commandReceived(const kv::FakeController &sim, uint8_t command) {
    return receivedBytes(sim, {0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA, command});
}

// The head of a download image of this kind (1 motion, 2 action) has reached the fake.
inline bool imageHeadReceived(const kv::FakeController &sim, uint8_t kind) {
    return commandReceived(sim, kind);
}

} // namespace rig
