#pragma once
// Jobs of the controller tool's diagnosis page started as a user starts them, each with the moment it
// waits for the fake controller's answer: the tables that cut jobs short share them.
#include "kvdeskwindow.h"

#include "fakecontroller.h"
#include "waitclicks.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <tuple>
#include <utility>

namespace rig {

// What holds once the program waits for an answer, and what starts the job.
using JobStart = std::pair<std::function<bool()>, std::function<void()>>;

// The connection check over IDs 0 to 15, waiting for module 9, which does not answer (a 100 ms wait).
inline JobStart connectionCheck(KvdeskWindow &w, kv::FakeController &sim) {
    DiagPage &page = *w.diagPage;
    for (int id = 0; id <= 30; ++id)
        page.IdCheckBoxes[id]->setChecked(id < 16);
    return {[&sim] { return receivedBytes(sim, readPositionFrame(9)); },
            [&page] { QTest::mouseClick(page.BtStep1, Qt::LeftButton); }};
}

// The assembly check with module 0 missing, waiting for its answer.
inline JobStart assemblyCheck(KvdeskWindow &w, kv::FakeController &sim) {
    sim.modules.erase(0);
    return {[&sim] { return receivedBytes(sim, readPositionFrame(0)); },
            [&w] { QTest::mouseClick(w.diagPage->BtStep2, Qt::LeftButton); }};
}

} // namespace rig
