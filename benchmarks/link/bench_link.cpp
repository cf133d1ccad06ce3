// Figures for the controller link, printed one per line as "name: value".
//   download_ratio           paced download time / (line time of its bytes + the controller's ack delays),
//                            goal <= 1.10
//   silent_wait_cpu_percent  CPU used by ten silent 500 ms waits, in percent of their wall time, goal <= 5
//   frame_build_ns           building one command frame
//   reply_check_ns           the common reply test on a whole reply
// The fake controller answers from a thread of its own, at real-time priority where the system allows:
// in the link's event loop, or behind the load of a busy machine, its late replies would be timed as
// the link's.
#include "fakecontroller.h"
#include "link/controllerlink.h"
#include "link/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs f on the thread of `home` and waits for it: the fake controller is only touched from its own thread.
template <class F> void onThreadOf(QObject &home, F f) {
    QMetaObject::invokeMethod(&home, f, Qt::BlockingQueuedConnection);
}

template <class F> double nsPerCall(F f, int n) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    const auto t1 = std::chrono::steady_clock::now();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()) / n;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QThread simThread;
    QObject simHome;
    simHome.moveToThread(&simThread);
    simThread.start();
    std::unique_ptr<kv::FakeController> sim;
    bool started = false, realtime = false;
    onThreadOf(simHome, [&] {
        sim = std::make_unique<kv::FakeController>();
        started = sim->start();
        sched_param rt{};
        rt.sched_priority = sched_get_priority_min(SCHED_FIFO);
        realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0;
    });
    const auto finish = [&](int code) {
        onThreadOf(simHome, [&] { sim.reset(); });
        simThread.quit();
        simThread.wait();
        return code;
    };
    if (!started) {
        std::fprintf(stderr, "kv-bench: no pseudo-terminal\n");
        return finish(1);
    }
    if (!realtime)
        std::fprintf(stderr, "kv-bench: no real-time priority for the fake controller; download_ratio "
                             "may read high on a busy machine\n");
    kv::SerialPort port(nullptr);
    kv::ControllerLink link(port);
    port.open(sim->portPath(), 115200);

    // A 24,576-byte motion download over a paced 115,200-baud line.
    onThreadOf(simHome, [&] {
        sim->paced = true;
        sim->baud = 115200;
        sim->ackDelayUs = 1000;
        sim->clearReceived();
    });
    std::vector<uint8_t> payload(24576);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 31 + 7);
    const auto image = kv::FakeController::frame(kv::CmdMotionImage, 1, payload);
    QElapsedTimer t;
    t.start();
    const auto outcome = link.SendImage(image);
    const double took = double(t.nsecsElapsed()) / 1e9;
    if (outcome.result != kv::TransferResult::Ok) {
        std::fprintf(stderr, "kv-bench: download failed (%d)\n", int(outcome.result));
        return finish(1);
    }
    double lineTime = 0, ackTime = 0;
    onThreadOf(simHome, [&] {
        lineTime = double(sim->received().size() + sim->bytesSent()) * 10.0 / sim->baud;
        ackTime = double(sim->acksSent()) * sim->ackDelayUs / 1e6;
    });
    std::printf("download_ratio: %.3f\n", took / (lineTime + ackTime));
    std::printf("download_seconds: %.3f\n", took);

    // Ten silent waits of 500 ms.
    onThreadOf(simHome, [&] {
        sim->paced = false;
        sim->silent = true;
    });
    const double cpu0 = cpuSeconds();
    QElapsedTimer w;
    w.start();
    for (int i = 0; i < 10; ++i) {
        uint8_t d[2] = {1, 0};
        link.ControllerCommand(kv::CmdReadVersion, 1, 1, d);
    }
    const double wall = double(w.nsecsElapsed()) / 1e9;
    std::printf("silent_wait_cpu_percent: %.2f\n", 100.0 * (cpuSeconds() - cpu0) / wall);

    const uint8_t one[1] = {1};
    volatile size_t sink = 0;
    std::printf(
        "frame_build_ns: %.1f\n",
        nsPerCall([&] { sink = sink + kv::ControllerFrame(kv::CmdReadVersion, 1, one).size(); }, 1000000));
    const auto reply = kv::FakeController::frame(kv::CmdReadStatus, 1, {0x0A, 0x02, 0, 2, 0, 9, 0});
    std::printf("reply_check_ns: %.1f\n", nsPerCall(
                                              [&] {
                                                  uint32_t len = 0;
                                                  sink = sink +
                                                         kv::CommonReplyTest(reply.data(),
                                                                             uint32_t(reply.size()),
                                                                             kv::CmdReadStatus, len) +
                                                         len;
                                              },
                                              10000000));
    port.close();
    return finish(0);
}
