#pragma once
// Shared by the link tests: a display that records what replies do, and a port and link
// wired to a fake controller.
#include "fakecontroller.h"
#include "hexbytes.h"
#include "link/controllerlink.h"
#include "link/serialport.h"

#include <QString>
#include <QStringList>
#include <QtTest>
#include <memory>
#include <vector>

struct RecordingDisplay : kv::LinkDisplay {
    QStringList log;
    int refusals = 0;
    void clearVersion() override { log << "clearVersion"; }
    void clearSerial() override { log << "clearSerial"; }
    void clearStatus() override { log << "clearStatus"; }
    void showStatus(uint8_t e, uint8_t, int p) override { log << QString("status %1 %2").arg(e).arg(p); }
    void showZeroPoint(int id, uint8_t v, bool ud) override {
        log << QString("zp %1=%2%3").arg(id).arg(v).arg(ud ? " ud" : "");
    }
    void exchangeRefused() override { ++refusals; }
};

// A fake controller and the program's port and link opened on it.
struct Rig {
    kv::FakeController sim;
    std::unique_ptr<kv::SerialPort> port;
    std::unique_ptr<kv::ControllerLink> link;
    RecordingDisplay display;

    explicit Rig(kv::LinkPolicy policy = {}, kv::SerialPort::Settings settings = {}) {
        if (!sim.start())
            return;
        port = std::make_unique<kv::SerialPort>(settings, nullptr);
        link = std::make_unique<kv::ControllerLink>(*port, policy);
        link->setDisplay(&display);
        port->open(sim.portPath(), 115200);
    }
    bool ok() const { return port && port->isOpen(); }
    // Lets bytes already queued reach the fake controller.
    bool settle(size_t bytes) {
        return QTest::qWaitFor([&] { return sim.received().size() >= bytes; }, 3000);
    }
};
