// Port hand-over between processes: a helper (this binary started with --listen) stands in for a
// sibling program; the test asks it to release its port and reads what it reports on stdout.
#include "link/handover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;

namespace {

using Program = PortHandover::Program;

// The sibling: listens as a program, prints "listening <socket>" and "released <n>" per request.
int runHelper(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    PortHandover handover;
    int count = 0;
    QObject::connect(&handover, &PortHandover::releaseRequested, [&count] {
        std::printf("released %d\n", ++count);
        std::fflush(stdout);
    });
    handover.listen(Program(std::atoi(argv[2])));
    std::printf("listening %s\n", qPrintable(handover.socketPath()));
    std::fflush(stdout);
    QTimer::singleShot(120000, &app, &QCoreApplication::quit); // never outlive a broken run
    return app.exec();
}

struct Helper {
    QProcess process;
    QString socket;

    explicit Helper(Program program) {
        process.start(QCoreApplication::applicationFilePath(), {"--listen", QString::number(int(program))});
        QByteArray line = nextLine();
        if (line.startsWith("listening "))
            socket = QString::fromLocal8Bit(line.mid(10).trimmed());
    }
    ~Helper() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Next line the helper printed, or empty when none comes within the limit.
    QByteArray nextLine(int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!process.canReadLine())
            if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) ||
                deadline.hasExpired())
                return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
        return process.readLine().trimmed();
    }
    pid_t pid() const { return pid_t(process.processId()); }
};

// The test's folders lie right under /tmp, whatever TMPDIR holds: the rows below pad socket folders to
// exact lengths and expect the fallback under TMPDIR, which this test points at one of them.
constexpr const char *ShortFolder = "/tmp/kv-h-XXXXXX";

} // namespace

class TestHandover : public QObject {
    Q_OBJECT
    QTemporaryDir runtime_{ShortFolder};
    QTemporaryDir temp_{ShortFolder};

  private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid() && temp_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    }

    // Each sibling list reaches the programs it names by their usual titles, whatever their captions.
    void programsNamed_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<Program>>("programs");
        QTest::newRow("controller tool's list")
            << QStringList{"테살린",  "Tessaline",      "벨모라",
                           "Velmora", "vSM Programmer", "Kavenor Protocol Test"}
            << QList<Program>{Program::MotionEditor, Program::ActionEditor};
        QTest::newRow("action editor's opening list")
            << QStringList{"Tessaline", "vSM Programmer", "카베노르 도구", "Kavenor Tool"}
            << QList<Program>{Program::MotionEditor, Program::ControllerTool};
        QTest::newRow("captions are not titles of the lists")
            << QStringList{"벨모라 v1.66", "velmora", "", "카베노르 자가진단 도구"} << QList<Program>{};
    }
    void programsNamed() {
        QFETCH(QStringList, titles);
        QFETCH(QList<Program>, programs);
        QCOMPARE(PortHandover::programsNamed(titles), programs);
    }

    // A runtime folder too deep for a socket name (107 bytes at most) gives way to the temporary one.
    void releaseAcrossProcesses_data() {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("runtimeLength"); // of XDG_RUNTIME_DIR; 0: the test's own
        QTest::addColumn<bool>("inRuntime");    // the socket lies in the runtime folder
        QTest::newRow("action editor") << int(Program::ActionEditor) << 0 << true;
        QTest::newRow("controller tool") << int(Program::ControllerTool) << 0 << true;
        QTest::newRow("deepest runtime folder that fits") << int(Program::ActionEditor) << 74 << true;
        QTest::newRow("one byte deeper") << int(Program::ControllerTool) << 75 << false;
        QTest::newRow("far too deep") << int(Program::MotionEditor) << 200 << false;
    }
    void releaseAcrossProcesses() {
        QFETCH(int, program);
        QFETCH(int, runtimeLength);
        QFETCH(bool, inRuntime);
        QString runtime = runtime_.path();
        if (runtimeLength > 0) {
            runtime += "/" + QString(runtimeLength - runtime.size() - 1, u'r');
            QVERIFY(QDir().mkpath(runtime));
            QCOMPARE(QFile::encodeName(runtime).size(), runtimeLength);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        Helper sibling{Program(program)};
        PortHandover asker; // asking needs no listener of one's own
        asker.askToRelease({Program::MotionEditor, Program(program)});
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QVERIFY(!sibling.socket.isEmpty());
        QCOMPARE(QFileInfo(sibling.socket).absolutePath(),
                 inRuntime ? runtime + "/kavenor" : temp_.path() + "/kavenor-" + QString::number(::getuid()));
        QCOMPARE(sibling.nextLine(), QByteArray("released 1"));
    }

    void onlyListedProgramsAreAsked() {
        Helper sibling(Program::ActionEditor);
        QVERIFY(!sibling.socket.isEmpty());
        PortHandover asker;
        asker.askToRelease({Program::ControllerTool, Program::MotionEditor});
        asker.askToRelease({});
        asker.askToRelease({Program::ActionEditor});
        QCOMPARE(sibling.nextLine(), QByteArray("released 1")); // the first request to reach it
    }

    void everyInstanceOfAProgramIsAsked() {
        Helper first(Program::ControllerTool), second(Program::ControllerTool);
        QVERIFY(!first.socket.isEmpty() && !second.socket.isEmpty());
        QVERIFY(first.socket != second.socket);
        PortHandover asker;
        asker.askToRelease({Program::ControllerTool});
        QCOMPARE(first.nextLine(), QByteArray("released 1"));
        QCOMPARE(second.nextLine(), QByteArray("released 1"));
    }

    void listenAgainMovesAndSkipsItself() {
        PortHandover program;
        QSignalSpy released(&program, &PortHandover::releaseRequested);
        program.listen(Program::MotionEditor);
        const QString oldSocket = program.socketPath();
        QVERIFY(QFile::exists(oldSocket));
        program.listen(Program::ActionEditor);
        QVERIFY(!QFile::exists(oldSocket));

        program.askToRelease({Program::ActionEditor}); // never itself
        PortHandover sibling;
        sibling.askToRelease({Program::MotionEditor});
        QCOMPARE(released.count(), 0);
        sibling.askToRelease({Program::ActionEditor});
        QTRY_COMPARE(released.count(), 1);
    }

    void staleSocketsAreRemoved() {
        QString left1, left2;
        {
            Helper a(Program::ActionEditor), b(Program::MotionEditor);
            QVERIFY(!a.socket.isEmpty() && !b.socket.isEmpty());
            left1 = a.socket;
            left2 = b.socket;
            for (Helper *h : {&a, &b}) {
                h->process.kill(); // SIGKILL: no chance to remove its socket
                QVERIFY(h->process.waitForFinished(10000));
            }
        }
        QVERIFY(QFile::exists(left1) && QFile::exists(left2));
        PortHandover asker;
        asker.askToRelease({Program::ActionEditor});
        QVERIFY(!QFile::exists(left1));
        asker.listen(Program::ControllerTool); // starting up sweeps every program's
        QVERIFY(!QFile::exists(left2));
    }

    void hungSiblingDoesNotHoldUs() {
        Helper sibling(Program::ActionEditor);
        QVERIFY(!sibling.socket.isEmpty());
        QCOMPARE(::kill(sibling.pid(), SIGSTOP), 0);
        PortHandover asker;
        QElapsedTimer clock;
        clock.start();
        asker.askToRelease({Program::ActionEditor, Program::MotionEditor});
        const qint64 took = clock.elapsed();
        QCOMPARE(::kill(sibling.pid(), SIGCONT), 0);
        QVERIFY2(took < 5000, QByteArray::number(took).constData());
        // The request was delivered; the sibling handles it once it runs again.
        QCOMPARE(sibling.nextLine(), QByteArray("released 1"));
    }

    // The listener drops a peer of another user at once, which may come before or after the peer
    // has written its request: either way the peer is refused. Only an answer or a release is not.
    void peerOfAnotherUserIsRefused_data() {
        QTest::addColumn<bool>("requestFirst");
        QTest::newRow("request written before the drop") << true;
        QTest::newRow("request written after the drop") << false;
    }
    void peerOfAnotherUserIsRefused() {
        QFETCH(bool, requestFirst);
        if (::getuid() != 0)
            QSKIP("needs root to act as another user");
        PortHandover program;
        QSignalSpy released(&program, &PortHandover::releaseRequested);
        program.listen(Program::ActionEditor);
        const QByteArray socket = QFile::encodeName(program.socketPath());
        const QByteArray folder = QFile::encodeName(QFileInfo(program.socketPath()).absolutePath());
        const QByteArray runtime = QFile::encodeName(runtime_.path());
        // Open the folders' permissions so that only the peer check stands in the way.
        QCOMPARE(::chmod(runtime.constData(), 0711), 0);
        QCOMPARE(::chmod(folder.constData(), 0711), 0);
        QCOMPARE(::chmod(socket.constData(), 0777), 0);

        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket.constData(), sizeof addr.sun_path - 1);
        int requestOut[2]; // closed by the child once its request is written
        QCOMPARE(::pipe2(requestOut, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Exit 0: refused, the connection dropped or left unanswered; 3: answered; 1: could not connect.
            ::close(requestOut[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
                ::_exit(1);
            pollfd p{fd, POLLIN, 0};
            if (!requestFirst)
                ::poll(&p, 1, -1); // until the listener has dropped us
            if (::send(fd, "RELEASEPORT\n", 12, MSG_NOSIGNAL) != 12)
                ::_exit(0); // dropped before the request
            ::close(requestOut[1]);
            char buf[16];
            ::_exit(::poll(&p, 1, 3000) == 1 && ::read(fd, buf, sizeof buf) > 0 ? 3 : 0);
        }
        QVERIFY(child > 0);
        ::close(requestOut[1]);
        char none;
        if (requestFirst) // the listener gets to run only once the request is on its way
            QCOMPARE(::read(requestOut[0], &none, 1), ssize_t(0));
        ::close(requestOut[0]);
        int status = -1;
        QVERIFY(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 15000));
        ::chmod(runtime.constData(), 0700);
        ::chmod(folder.constData(), 0700);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(released.count(), 0);
        PortHandover sibling; // the same user still gets through
        sibling.askToRelease({Program::ActionEditor});
        QTRY_COMPARE(released.count(), 1);
    }

    void runtimeFolder_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("useRuntime");
        QTest::newRow("private runtime folder") << "private" << true;
        QTest::newRow("no runtime folder") << "unset" << false;
        QTest::newRow("world-writable runtime folder") << "open" << false;
        QTest::newRow("missing runtime folder") << "missing" << false;
    }
    void runtimeFolder() {
        QFETCH(QString, setting);
        QFETCH(bool, useRuntime);
        QTemporaryDir dir(ShortFolder);
        if (setting == "private")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        else if (setting == "unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else if (setting == "open") {
            ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        } else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path() + "/gone"));
        const QString folder = PortHandover::socketFolder();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));

        const QString expected =
            useRuntime ? dir.path() + "/kavenor" : temp_.path() + "/kavenor-" + QString::number(::getuid());
        QCOMPARE(folder, expected);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(st.st_uid, ::getuid());
    }

    void foreignFallbackFolderIsNotUsed() {
        if (::getuid() != 0)
            QSKIP("needs root to plant another user's folder");
        QTemporaryDir tmp(ShortFolder);
        const QByteArray planted = QFile::encodeName(tmp.path()) + "/kavenor-0";
        QCOMPARE(::mkdir(planted.constData(), 0777), 0);
        QCOMPARE(::chown(planted.constData(), 65534, 65534), 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString folder = PortHandover::socketFolder();
        PortHandover program;
        program.listen(Program::ActionEditor);
        const QString socket = program.socketPath();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        QCOMPARE(folder, QString());
        QCOMPARE(socket, QString());
    }
};

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--listen") == 0)
        return runHelper(argc, argv);
    QCoreApplication app(argc, argv);
    TestHandover test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_handover.moc"
