// kvc-sim: a fake controller on a pseudo-terminal. Prints the device to type into the port box.
#include "fakecontroller.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Self-pipe for signal handling: both ends stay -1 until pipe() succeeds in main, and the handler
// writes into the write end.
int signalPipe[2] = {-1, -1};
// Only write() is safe here; the event loop reads the pipe and quits.
void quitOnSignal(int) {
    // The byte's value is never read; only the pipe becoming readable matters, since that wakes
    // the notifier.
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Parses a comma list of single IDs or a-b ranges, skipping parts that fail toInt and clamping to
// 0..30; "1,3-5,x" gives 1,3,4,5, and "5-3" gives nothing.
std::vector<int> parseIds(const QString &text) {
    std::vector<int> ids;
    for (const QString &part : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split('-');
        bool ok1 = false, ok2 = false;
        int a = range.value(0).toInt(&ok1), b = range.size() > 1 ? range.value(1).toInt(&ok2) : a;
        if (!ok1 || (range.size() > 1 && !ok2))
            continue;
        // The upper bound of 30 keeps the shift by id in the fail mask inside 32 bits.
        for (int id = std::max(0, a); id <= std::min(30, b); ++id)
            ids.push_back(id);
    }
    return ids;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kvc-sim");
    QCommandLineParser p;
    p.setApplicationDescription(
        "Fake controller on a pseudo-terminal: open the printed device in KVdesk or Velmora.");
    p.addHelpOption();
    QCommandLineOption modules("modules", "Module IDs that answer, e.g. 0-17 or 1,3,5 (default 0-17).", "ids",
                               "0-17");
    QCommandLineOption version(
        "version", "Firmware version major.minor (default 12.5; major 100+ is an MZC).", "v", "12.5");
    QCommandLineOption platform("platform", "Platform code in the status reply (default 1).", "code", "1");
    QCommandLineOption error("error", "Error code in the status reply (default 255 = none).", "code", "255");
    QCommandLineOption failed("failed", "Module IDs reported as failed in the 7-byte status.", "ids", "");
    QCommandLineOption serial("serial", "Serial number text (13 characters).", "text", "KVC2024A00017");
    QCommandLineOption link("link", "Also make a symbolic link with this path to the device.", "path");
    QCommandLineOption paced("paced", "Pace replies as a 115,200-baud line would.");
    QCommandLineOption silent("silent", "Answer nothing.");
    QCommandLineOption verbose("verbose", "Print what arrives.");
    p.addOptions({modules, version, platform, error, failed, serial, link, paced, silent, verbose});
    p.process(app);

    kv::FakeController sim;
    // Each listed ID gets a default-constructed module entry, and a repeated ID just reassigns it.
    for (int id : parseIds(p.value(modules)))
        sim.modules[id] = {};
    const QStringList v = p.value(version).split('.');
    // A missing minor part gives 0, so "12" becomes {12, 0}, and values above 255 wrap, so 300
    // becomes 44.
    sim.version = {uint8_t(v.value(0).toInt()), uint8_t(v.value(1).toInt())};
    sim.status.platform = uint8_t(p.value(platform).toInt());
    sim.status.errorCode = uint8_t(p.value(error).toInt());
    for (int id : parseIds(p.value(failed)))
        sim.status.failMask |= 1u << id;
    sim.serial = p.value(serial).toStdString();
    // Pads with spaces or cuts to exactly 13 characters.
    sim.serial.resize(13, ' ');
    sim.paced = p.isSet(paced);
    sim.silent = p.isSet(silent);

    // start() must succeed before portPath() is used for the link or the printout.
    if (!sim.start()) {
        std::fprintf(stderr, "kvc-sim: cannot open a pseudo-terminal\n");
        return 1;
    }
    QString linkPath = p.value(link);
    if (!linkPath.isEmpty()) {
        // Removes anything already at the path so the link can be created; on failure the path is
        // cleared so exit doesn't delete it.
        QFile::remove(linkPath);
        if (!QFile::link(QString::fromStdString(sim.portPath()), linkPath)) {
            std::fprintf(stderr, "kvc-sim: cannot create %s\n", qPrintable(linkPath));
            linkPath.clear();
        }
    }
    std::printf("%s\n", sim.portPath().c_str());
    // Flushing makes the device path visible at once to a script reading stdout through a pipe.
    std::fflush(stdout);

    if (p.isSet(verbose)) {
        // Each bytesReceived dumps the whole receive buffer as uppercase hex, then clears it so
        // the next dump shows only new bytes.
        QObject::connect(&sim, &kv::FakeController::bytesReceived, [&sim] {
            QByteArray hex = QByteArray(reinterpret_cast<const char *>(sim.received().data()),
                                        qsizetype(sim.received().size()))
                                 .toHex(' ')
                                 .toUpper();
            std::fprintf(stderr, "<- %s\n", hex.constData());
            sim.clearReceived();
        });
    }
    if (::pipe(signalPipe) == 0) {
        // Parented to app, so the notifier lives as long as the event loop; any readable byte
        // quits it.
        auto *note = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(note, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int rc = app.exec();
    // Deletes only a link this run created.
    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
    return rc;
}
