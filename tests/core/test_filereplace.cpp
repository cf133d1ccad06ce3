// The whole-file writer behind every save: it writes the file it is given and touches nothing beside it,
// whatever lies at the file or next to it. And what a link in a shared folder may lead a save or a read to.
#include "core/codepage.h"
#include "core/errors.h"
#include "core/filereplace.h"
#include "core/inifile.h"
#include "core/regularfile.h"
#include "specialfile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kv;

namespace {

const QByteArray OldText = "old text";
const QByteArray NewText = "the new text, longer than the old";
const QByteArray LongOldText = "an old text that is longer than the new one saved over it";
constexpr uid_t OtherUser = 65534;

// Every entry under a folder, with what a save could change about it: kind, mode, owner, content.
std::map<QString, QString> snapshot(const QString &folder) {
    std::map<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString what;
        if (S_ISLNK(st.st_mode)) {
            what = "link to " + QFile::symLinkTarget(path);
        } else if (S_ISFIFO(st.st_mode)) {
            what = "fifo";
        } else if (S_ISDIR(st.st_mode)) {
            what = "folder";
        } else {
            QFile f(path);
            const QString content = f.open(QIODevice::ReadOnly)
                                        ? QString::fromLatin1(f.readAll())
                                        : QString("<%1 bytes unread>").arg(st.st_size);
            what = QString("file %1 of %2:%3: %4")
                       .arg(st.st_mode & 07777, 0, 8)
                       .arg(st.st_uid)
                       .arg(st.st_gid)
                       .arg(content);
        }
        entries[QDir(folder).relativeFilePath(path)] = what;
    }
    return entries;
}

struct Outcome {
    bool finished = false; // false: the save hung (or crashed)
    int error = 0;
    bool notRun = false; // the child could not become the other user or reach the folder
};

// Starts a save in a child process, so that a save that blocks is cut off by an alarm instead of hanging the
// test, and so that the child may become another user or meet a full disk (the file-size limit stands in for
// it) without the test process doing so. The child works in folder/work, away from the file's folder.
// lockHeld: a descriptor whose lock the test holds, which the child must not hold too.
pid_t startSave(const QString &folder, const std::string &path, bool notRoot, bool diskFull,
                int lockHeld = -1) {
    const QByteArray work = QFile::encodeName(folder + "/work");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (lockHeld >= 0)
            ::close(lockHeld);
        ::alarm(5);
        ::umask(022);
        if (notRoot && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0))
            ::_exit(254);
        if (::chdir(work.constData()) != 0)
            ::_exit(253);
        if (diskFull) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        int error = 0;
        const bool ok = ReplaceFile(path, NewText.toStdString(), &error);
        ::_exit(ok ? 0 : error > 0 && error < 250 ? error : 250);
    }
    return pid;
}

// What the child of startSave ended with; status as waitpid gave it.
Outcome outcome(int status) {
    if (!WIFEXITED(status))
        return {};
    const int code = WEXITSTATUS(status);
    return {true, code, code == 253 || code == 254};
}

Outcome finishSave(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return {};
    return outcome(status);
}

Outcome saveInChild(const QString &folder, const std::string &path, bool notRoot, bool diskFull) {
    return finishSave(startSave(folder, path, notRoot, diskFull));
}

QByteArray contentOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

std::string local(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

void put(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void own(const QString &path, uid_t uid, gid_t gid) {
    QCOMPARE(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
}

// Puts OldText into folder/a.kva, with the other names given (hard links to it) and a folder "work" for the
// save beside it, then takes the file's lock as another program would: the descriptor that holds it, or -1.
int lockedFile(const QString &folder, const QStringList &otherNames) {
    const QString file = folder + "/a.kva";
    put(file, OldText);
    if (!QDir(folder).mkdir("work"))
        return -1;
    for (const QString &name : otherNames)
        if (::link(local(file).c_str(), local(folder + "/" + name).c_str()) != 0)
            return -1;
    const int held = ::open(local(file).c_str(), O_RDONLY | O_CLOEXEC);
    if (held >= 0 && ::flock(held, LOCK_EX) != 0) {
        ::close(held);
        return -1;
    }
    return held;
}

ino_t inode(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

} // namespace

class TestFileReplace : public QObject {
    Q_OBJECT
  private slots:
    // What lies at the file or at a name beside it, and what a save of NewText over the file then did.
    // changed: the entries that then hold NewText, keeping their mode and owner; every other entry of the
    // folder stays as it was, and nothing is added or removed.
    void savesTouchOnlyTheirFile_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("file"); // the name saved, in the test's folder
        QTest::addColumn<bool>("notRoot"); // run as root, the save is made by another user owning the file
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<int>("error"); // 0: the save succeeds
        QTest::addColumn<QStringList>("changed");
        auto row = [](const char *name, const char *setup, const QString &file, bool notRoot, bool diskFull,
                      int error, const QStringList &changed) {
            QTest::newRow(name) << QString(setup) << file << notRoot << diskFull << error << changed;
        };
        const QString name255 = QString(251, 'n') + ".kva";
        const QStringList a{"a.kva"}, none;
        row("new file", "none", "a.kva", false, false, 0, a);
        row("existing file", "", "a.kva", false, false, 0, a);
        row("disk full", "", "a.kva", false, true, EFBIG, none);
        row("link to the file", "file link", "a.kva", false, false, 0, {"real.kva"});
        row("link at the temporary name", "tmp link", "a.kva", false, false, 0, a);
        row("FIFO at the temporary name", "tmp fifo", "a.kva", false, false, 0, a);
        row("file at the temporary name", "tmp file", "a.kva", false, false, 0, a);
        row("no name", "", "", false, false, ENOENT, none);
        row("read-only file", "read-only", "a.kva", false, false, EACCES, none);
        row("read-only file, saver not root", "read-only", "a.kva", true, false, EACCES, none);
        row("hard-linked file", "hard link", "a.kva", false, false, 0, {"a.kva", "b.kva"});
        row("hard-linked file, disk full", "hard link", "a.kva", false, true, EFBIG, none);
        row("hard-linked file, shorter text", "long hard link", "a.kva", false, false, 0, {"a.kva", "b.kva"});
        // No old bytes to put back: the full disk must be met before any byte changes.
        row("write-only hard-linked file, disk full", "write-only hard link", "a.kva", true, true, EFBIG,
            none);
        row("folder refuses new files", "closed folder", "a.kva", true, false, 0, a);
        row("folder refuses new files, disk full", "closed folder", "a.kva", true, true, EFBIG, none);
        row("another user's file", "other owner", "a.kva", false, false, 0, a);
        row("another group's file", "other group", "a.kva", false, false, 0, a);
        row("255-byte name", "", name255, false, false, 0, {name255});
    }
    void savesTouchOnlyTheirFile() {
        QFETCH(QString, setup);
        QFETCH(QString, file);
        QFETCH(bool, notRoot);
        QFETCH(bool, diskFull);
        QFETCH(int, error);
        QFETCH(QStringList, changed);
        const bool root = ::geteuid() == 0;
        if (setup.startsWith("other ") && !root)
            QSKIP("giving a file to another user or group needs root");

        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(QDir(folder).mkdir("work"));
        put(folder + "/work/.tmp", "keep"); // what a save without a name must leave alone
        const QString target = folder + "/" + (setup == "file link" ? "real.kva" : file);
        if (setup != "none" && !file.isEmpty())
            put(target, setup == "long hard link" ? LongOldText : OldText);
        put(folder + "/other.txt", "mine");
        const QString tmp = target + ".tmp";
        if (setup == "file link")
            QVERIFY(QFile::link("real.kva", folder + "/a.kva"));
        else if (setup == "tmp link")
            QVERIFY(QFile::link("other.txt", tmp));
        else if (setup == "tmp fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(tmp).constData(), 0600), 0);
        else if (setup == "tmp file")
            put(tmp, "keep");
        else if (setup == "read-only")
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else if (setup == "write-only hard link")
            QVERIFY(QFile::setPermissions(target, QFile::WriteOwner));
        if (setup.endsWith("hard link"))
            QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(folder + "/b.kva")) == 0);
        else if (setup == "other owner") {
            own(target, OtherUser, OtherUser);
            QVERIFY(QFile::setPermissions(target, QFile::Permissions(0x6666)));
        } else if (setup == "other group")
            own(target, ::geteuid(), OtherUser);
        if (notRoot && root) {
            // The other user may make files in the folder, and owns the file and "work".
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
            own(folder + "/work", OtherUser, OtherUser);
            if (QFile::exists(target))
                own(target, OtherUser, OtherUser);
        }
        if (setup == "closed folder")
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x5555)));

        const auto before = snapshot(folder);
        const ino_t inodeBefore = inode(target);
        const Outcome out = saveInChild(
            folder, file.isEmpty() ? std::string() : QFile::encodeName(folder + "/" + file).toStdString(),
            notRoot, diskFull);
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7700)));
        if (out.notRun)
            QSKIP("the save cannot run as another user here");
        QVERIFY2(out.finished, "the save blocked");
        QCOMPARE(out.error, error);

        auto expected = before;
        for (const QString &name : changed) {
            QString &entry = expected[name];
            if (entry.isEmpty()) { // a new file: the usual mode, the saver's, in the folder's group if set
                struct stat st {};
                ::stat(QFile::encodeName(folder).constData(), &st);
                entry = QString("file 644 of %1:%2: ")
                            .arg(::geteuid())
                            .arg(st.st_mode & S_ISGID ? st.st_gid : ::getegid());
            }
            entry = entry.left(entry.indexOf(": ") + 2) + QString::fromLatin1(NewText);
        }
        const auto after = snapshot(folder);
        QCOMPARE(after, expected);
        if (setup.endsWith("hard link") || setup == "closed folder" || setup == "other owner")
            QCOMPARE(inode(target), inodeBefore); // written in place: still one file under every name
    }

    // Only a regular file is saved: a folder, a FIFO (read or not) or a device in its place is never opened,
    // nothing reaches it, and the save says why.
    void savesRefuseWhatIsNoFile_data() { noFileToSaveRows(); }
    void savesRefuseWhatIsNoFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("kvdesk.INI");
        Listener listener;
        QVERIFY(listener.place(file));
        const auto before = snapshot(dir.path());
        int error = 0;
        QVERIFY(!ReplaceFile(local(file), NewText.toStdString(), &error));
        QCOMPARE(kv::fromCp949(WriteErrorText(error)), QString::fromUtf8("일반 파일이 아닙니다."));
        QCOMPARE(snapshot(dir.path()), before);
        QCOMPARE(listener.heard(), QByteArray());
    }

    // Another program that holds the file's lock may change what stands at the name before it lets go. The
    // save then writes what the name holds once the lock is its own, never the file that was there when it
    // began to wait (which may be gone from the name, or another name's now), and says so when that is no
    // longer a regular file.
    void swappedDuringTheLockWait_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("swap"); // what the name holds when the lock is let go
        QTest::addColumn<QString>("why");  // empty: saved
        const QString notRegular = QString::fromUtf8("일반 파일이 아닙니다.");
        for (const bool inPlace : {true, false}) {
            const char *how = inPlace ? "in place" : "by a new file";
            QTest::addRow("%s, FIFO", how) << inPlace << "fifo" << notRegular;
            QTest::addRow("%s, folder", how) << inPlace << "folder" << notRegular;
            QTest::addRow("%s, another program's new file", how) << inPlace << "file" << QString();
            QTest::addRow("%s, removed", how) << inPlace << "removed" << QString();
        }
    }
    void swappedDuringTheLockWait() {
        QFETCH(bool, inPlace);
        QFETCH(QString, swap);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString file = folder + "/a.kva";
        // Two more names of the file that is there when the save begins, so that it has others still once
        // the name saved is taken from it: a save that went on with it would write it in place.
        const int held = lockedFile(folder, inPlace ? QStringList{"b.kva", "c.kva"} : QStringList());
        QVERIFY(held >= 0);
        const pid_t pid = startSave(folder, local(file), false, false, held);
        QVERIFY(pid > 0);
        // The save has opened the file for writing: it waits for the lock, or is about to. (The child starts
        // with the test's own descriptor, open for reading only.)
        const auto saveHasTheFile = [&] {
            const QDir fds(QString("/proc/%1/fd").arg(pid));
            for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                if (QFile::symLinkTarget(fds.filePath(fd)) != file)
                    continue;
                QFile info(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
                if (!info.open(QIODevice::ReadOnly))
                    continue;
                for (const QByteArray &line : info.readAll().split('\n'))
                    if (line.startsWith("flags:") &&
                        (line.mid(6).trimmed().toUInt(nullptr, 8) & O_ACCMODE) != O_RDONLY)
                        return true;
            }
            return false;
        };
        QVERIFY(QTest::qWaitFor(saveHasTheFile, 5000));
        QVERIFY(QFile::remove(file));
        if (swap == "fifo")
            QCOMPARE(::mkfifo(local(file).c_str(), 0600), 0);
        else if (swap == "folder")
            QVERIFY(QDir().mkdir(file));
        else if (swap == "file")
            put(file, "theirs");
        ::close(held);
        const Outcome out = finishSave(pid);
        QVERIFY2(out.finished, "the save blocked");
        QCOMPARE(out.error == 0 ? QString() : kv::fromCp949(WriteErrorText(out.error)), why);
        const QFileInfo now(file);
        QCOMPARE(now.isFile(), why.isEmpty());
        if (why.isEmpty())
            QCOMPARE(contentOf(file), NewText);
        else
            QCOMPARE(now.isDir(), swap == "folder");
        if (inPlace)
            QCOMPARE(contentOf(folder + "/b.kva"), OldText);
    }

    // A save takes the file's lock, whether it writes the file in place or replaces it by a new one, so that
    // two saves at once cannot mix their texts and another program's lock is honoured. A lock that another
    // program (here the test) lets go while the save waits is waited for; one kept fails the save after a
    // bounded wait, with the file as it was, instead of freezing the program until the holder ends.
    void saveAndAnotherProgramsLock_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("holdMs"); // -1: kept until the save has ended
        for (const bool inPlace : {true, false}) {
            const char *how = inPlace ? "in place" : "by a new file";
            QTest::addRow("%s, let go while the save waits", how) << inPlace << 100;
            QTest::addRow("%s, kept", how) << inPlace << -1;
        }
    }
    void saveAndAnotherProgramsLock() {
        QFETCH(bool, inPlace);
        QFETCH(int, holdMs);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString file = folder + "/a.kva";
        const int held = lockedFile(folder, inPlace ? QStringList{"b.kva"} : QStringList());
        QVERIFY(held >= 0);
        const ino_t before = inode(file);
        const pid_t pid = startSave(folder, local(file), false, false, held);
        QVERIFY(pid > 0);
        if (holdMs >= 0) {
            ::usleep(useconds_t(holdMs) * 1000);
            QCOMPARE(contentOf(file), OldText);
            ::close(held);
        }
        const Outcome out = finishSave(pid);
        QVERIFY2(out.finished, "the save blocked");
        if (holdMs >= 0) {
            QCOMPARE(out.error, 0);
            QCOMPARE(contentOf(file), NewText);
            QCOMPARE(inode(file) == before, inPlace);
            return;
        }
        QCOMPARE(out.error, EWOULDBLOCK);
        QCOMPARE(contentOf(file), OldText);
        QCOMPARE(inode(file), before);
        ::close(held);
    }

    // A settings save reads the file, then writes it. With another program holding the lock all along, the
    // two steps wait about a second in all, not a second each, and the save says why it failed.
    void settingsSaveWaitsOnceForALock_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("in place") << true;
        QTest::newRow("by a new file") << false;
    }
    void settingsSaveWaitsOnceForALock() {
        QFETCH(bool, inPlace);
        QTemporaryDir dir;
        const QString file = dir.filePath("kvdesk.INI");
        const QByteArray text = "[RS-232]\r\nCOM Port=COM7\r\n";
        put(file, text);
        if (inPlace)
            QCOMPARE(::link(local(file).c_str(), local(dir.filePath("again.INI")).c_str()), 0);
        const int held = ::open(local(file).c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            IniFile ini(local(file));
            ini.writeString("RS-232", "COM Port", "COM3");
        } catch (const IniWriteError &e) {
            message = kv::fromCp949(e.what());
        }
        const qint64 waited = clock.elapsed();
        ::close(held);
        QCOMPARE(message, "Unable to write to " + file +
                              QString::fromUtf8("\n다른 프로그램이 파일을 사용하고 있습니다."));
        QVERIFY2(waited < FileLockWaitMs * 3 / 2, qPrintable(QString("waited %1 ms").arg(waited)));
        QCOMPARE(contentOf(file), text);
    }

    // The reads of one operation wait about a second in all for the locks other programs keep, then read at
    // once without the lock; the next operation has its wait again. A file read outside any operation waits
    // its own second.
    void readsOfOneOperationWaitOnce() {
        QTemporaryDir dir;
        const std::vector<std::string> names{"a.kvm", "b.kvm", "c.kvm"};
        std::vector<std::string> files;
        std::vector<int> held;
        for (const std::string &name : names) {
            files.push_back(local(dir.filePath(QString::fromStdString(name))));
            put(dir.filePath(QString::fromStdString(name)), QByteArray::fromStdString(name));
            held.push_back(::open(files.back().c_str(), O_RDONLY | O_CLOEXEC));
            QCOMPARE(::flock(held.back(), LOCK_EX), 0);
        }
        QElapsedTimer clock;
        // The second operation opens a scope around each read, all on its one wait.
        for (const bool scopeEach : {false, true}) {
            clock.start();
            LockWait operationWait;
            std::optional<LockWaitScope> whole;
            if (!scopeEach)
                whole.emplace();
            for (size_t i = 0; i < files.size(); ++i) {
                std::optional<LockWaitScope> one;
                if (scopeEach)
                    one.emplace(operationWait);
                QCOMPARE(ReadRegularFile(files[i]).value_or("<unread>"), names[i]);
            }
            const qint64 waited = clock.elapsed();
            QVERIFY2(waited >= FileLockWaitMs && waited < 2 * FileLockWaitMs,
                     qPrintable(QString("waited %1 ms").arg(waited)));
        }
        clock.start();
        QVERIFY(ReadRegularFile(files[0]));
        QVERIFY(clock.elapsed() >= FileLockWaitMs);
        for (const int fd : held)
            ::close(fd);
    }

    // The size limit of settings is a rule for reading them, not for saving: a file written in place keeps
    // its old bytes, to put back should the write fail, whatever their size.
    void inPlaceSaveOfAFilePastTheSettingsLimit() {
        QTemporaryDir dir;
        const QString file = dir.filePath("a.kva");
        put(file, QByteArray(qsizetype(MaxFileBytes) + 1, 'o'));
        QCOMPARE(::link(local(file).c_str(), local(dir.filePath("b.kva")).c_str()), 0); // so written in place
        int error = 0;
        QVERIFY2(ReplaceFile(local(file), NewText.toStdString(), &error), std::strerror(error));
        QCOMPARE(contentOf(dir.filePath("b.kva")), NewText);
    }

    // Reads share the lock that an in-place save takes, so a read made while another program saves gets the
    // old text or the new one: never the new text over the tail of the old, nor the room taken before the
    // write.
    void readsDuringInPlaceSavesSeeWholeTexts() {
        QTemporaryDir dir;
        const QString file = dir.filePath("kvdesk.INI");
        const std::string shortText(100000, 's'), longText(300000, 'l');
        put(file, QByteArray::fromStdString(shortText));
        QCOMPARE(::link(local(file).c_str(), local(dir.filePath("again.INI")).c_str()), 0);
        const std::string path = local(file);
        // On a loaded machine the reads may hold the lock past a save's wait for it: that save, which left
        // the file untouched, is made again, this many times at most (each after a second's wait). Reads
        // that keep the writer out longer starve it.
        constexpr int Refusals = 30;
        enum Exit { Saved, Failed, Starved };
        const pid_t writer = ::fork();
        if (writer == 0) {
            for (int i = 0; i < 300; ++i) {
                int error = 0, refused = 0;
                do {
                    ::alarm(30); // only a save that blocks comes near this
                    if (ReplaceFile(path, i % 2 ? shortText : longText, &error))
                        break;
                    if (error != EWOULDBLOCK)
                        ::_exit(Failed);
                } while (++refused < Refusals);
                if (refused == Refusals)
                    ::_exit(Starved);
                ::usleep(1000);
            }
            ::_exit(Saved);
        }
        QVERIFY(writer > 0);
        int reads = 0, torn = 0, status = 0;
        while (::waitpid(writer, &status, WNOHANG) == 0) {
            const std::optional<std::string> text = ReadRegularFile(path);
            ++reads;
            if (!text || (*text != shortText && *text != longText))
                ++torn;
        }
        QVERIFY2(!WIFSIGNALED(status), WTERMSIG(status) == SIGALRM ? "a save blocked" : "the writer crashed");
        QVERIFY2(WEXITSTATUS(status) != Failed, "a save failed for another reason than the lock");
        QVERIFY2(WEXITSTATUS(status) != Starved,
                 qPrintable(QString("the reads kept the writer out: a save was refused for the lock %1 times "
                                    "in a row")
                                .arg(Refusals)));
        QCOMPARE(WEXITSTATUS(status), int(Saved));
        QVERIFY(reads > 0);
        QVERIFY2(torn == 0, qPrintable(QString("%1 of %2 reads were torn").arg(torn).arg(reads)));
    }

    // A link in a world-writable sticky folder (as /tmp is) is followed only when it belongs to the saver or
    // to the folder's owner. Another user's link there must not lead a save to overwrite, nor a read to show,
    // a file that only the saver may read; a save through it fails, a read finds no file. The test is root:
    // the links belong to root or to another user, and root saves.
    void linkInASharedFolder_data() {
        QTest::addColumn<QString>("where");  // the link is the file's name, or a folder on the way to it
        QTest::addColumn<uint>("linkOwner"); // the link's owner
        QTest::addColumn<uint>("folderOwner");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another user's link") << "file" << uint(OtherUser) << 0u << true << false;
        QTest::newRow("another user's link to a folder")
            << "folder" << uint(OtherUser) << 0u << true << false;
        QTest::newRow("the saver's link") << "file" << 0u << 0u << true << true;
        QTest::newRow("the folder owner's link")
            << "file" << uint(OtherUser) << uint(OtherUser) << true << true;
        QTest::newRow("another user's link, folder not sticky")
            << "file" << uint(OtherUser) << 0u << false << true;
    }
    void linkInASharedFolder() {
        QFETCH(QString, where);
        QFETCH(uint, linkOwner);
        QFETCH(uint, folderOwner);
        QFETCH(bool, sticky);
        QFETCH(bool, followed);
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs root");

        QTemporaryDir dir;
        const QString folder = dir.path();
        // Root's own file, which only root may read.
        QVERIFY(QDir(folder).mkdir("private"));
        const QString secret = folder + "/private/kvdesk.INI";
        put(secret, OldText);
        QVERIFY(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
        const QString shared = folder + "/shared";
        QVERIFY(QDir(folder).mkdir("shared"));
        QCOMPARE(::chmod(local(shared).c_str(), sticky ? 01777 : 0777), 0);
        own(shared, folderOwner, folderOwner);
        const QString link = shared + (where == "file" ? "/kvdesk.INI" : "/settings");
        QVERIFY(QFile::link(where == "file" ? secret : folder + "/private", link));
        QCOMPARE(::lchown(local(link).c_str(), linkOwner, linkOwner), 0);
        const std::string path = local(where == "file" ? link : link + "/kvdesk.INI");

        int readError = 0;
        const std::optional<std::string> read = ReadRegularFile(path, &readError);
        int error = 0;
        const bool saved = ReplaceFile(path, NewText.toStdString(), &error);
        QVERIFY(QFileInfo(link).isSymLink()); // the link stays a link
        if (followed) {
            QCOMPARE(read.value_or("<missing>"), OldText.toStdString());
            QVERIFY(saved);
            QCOMPARE(contentOf(secret), NewText);
        } else {
            QVERIFY(!read);
            QCOMPARE(readError, ENOENT); // reads as missing
            QVERIFY(!saved);
            QCOMPARE(error, EACCES);
            QCOMPARE(contentOf(secret), OldText);
        }
    }
};

QTEST_APPLESS_MAIN(TestFileReplace)
#include "test_filereplace.moc"
