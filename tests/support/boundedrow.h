#pragma once
// A test row whose reader might never end (a link to an endless device) runs in a fresh copy of the test
// program, bounded in time and memory, so that such a reader fails the row instead of taking the machine.
//
//     if (!bounded::runHere())
//         return;
//
// In the parent runHere() runs the current row in the child, fails the row when the child fails or
// overruns, and returns false; in the child it caps the memory and returns true.
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace bounded {

inline constexpr const char *ChildVariable = "KV_BOUNDED_ROW";
inline constexpr int ChildSeconds = 60;
inline constexpr rlim_t ChildHeadroom = rlim_t(1) << 30; // 1 GiB above what the child holds when it starts

inline bool runHere() {
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        // Relative to the present size, so that a sanitizer's reserved address space is no obstacle.
        unsigned long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlimit cap{rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + ChildHeadroom, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &cap);
        return true;
    }
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                    QString::fromLocal8Bit(QTest::currentDataTag()))});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    const bool ended = child.waitForFinished(ChildSeconds * 1000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const QByteArray why = (ended ? QByteArray("the row failed in its child:\n")
                                  : QByteArray("the row did not end in its child:\n")) +
                           child.readAll();
    QTest::qVerify(passed, "bounded child", why.constData(), __FILE__, __LINE__);
    return false;
}

} // namespace bounded
