#pragma once
// Receive tests through a window's own port: bytes from the fake controller reach the port unannounced,
// then the port's data event is emitted once, as the serial layer would for one read.
#include "fakecontroller.h"
#include "link/controllerlink.h"
#include "link/serialport.h"

#include <QSignalBlocker>
#include <QtTest>
#include <vector>

namespace rig {

struct Received {
    uint32_t rxCount = 0;
    size_t leftInPort = 0;
    bool bytesKept = false; // the new bytes follow the earlier ones in the receive buffer
};

inline Received receiveOnce(kv::SerialPort &port, kv::ControllerLink &link, kv::FakeController &sim,
                            uint32_t rxBefore, int sent, unsigned announced) {
    std::vector<uint8_t> bytes(static_cast<size_t>(sent));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i % 251);
    port.FlushInBuffer();
    link.RxCount = rxBefore;
    {
        const QSignalBlocker quiet(port);
        sim.send(bytes);
        if (!QTest::qWaitFor([&] { return port.InBuffUsed() >= size_t(sent); }, 3000))
            return {};
    }
    emit port.TriggerAvail(announced);
    Received r;
    r.rxCount = link.RxCount;
    r.leftInPort = port.InBuffUsed();
    const size_t stored = std::min<size_t>(announced, kv::ControllerLink::RxCapacity - rxBefore);
    r.bytesKept = link.RxCount == rxBefore + stored &&
                  std::equal(bytes.begin(), bytes.begin() + long(stored), link.RxBuffer.begin() + rxBefore);
    return r;
}

} // namespace rig
