#pragma once
// Window tests: connect a KVdesk window to the fake controller the way a user would.
#include "fakecontroller.h"
#include "kvdeskwindow.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace rig {

// Starts the fake, types its port into ComPortBox, clicks PortOpenBt and waits until ready() holds;
// then forgets what the fake received and the messages shown so far.
inline bool connectToFake(KvdeskWindow &w, kv::FakeController &sim, kv::ScriptedDialogs &dialogs,
                          const std::function<bool()> &ready) {
    if (!sim.start())
        return false;
    w.ComPortBox->setEditText(QString::fromStdString(sim.portPath()));
    QTest::mouseClick(w.PortOpenBt, Qt::LeftButton);
    if (!QTest::qWaitFor(ready, 10000))
        return false;
    sim.clearReceived();
    dialogs.messages.clear();
    return true;
}

} // namespace rig
