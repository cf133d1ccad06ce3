#pragma once
// Port box tests of both programs: does the box show the user which port it names?
#include "fakecontroller.h"
#include "textroom.h"

#include "ui/portbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace rig {

// The usual device names, which a port box shows whole.
inline const QStringList UsualPortNames = {"/dev/ttyUSB0", "/dev/ttyUSB1",  "/dev/ttyACM0",
                                           "ttyUSB0",      "/dev/ttyUSB10", "/dev/ttyS29"};

// How the box shows name: empty when it shows the whole name, or "…" and as much of the name's end as
// fits, within its room; else what is wrong.
inline QString portNameMisread(const QComboBox *box, const QString &name) {
    const QLineEdit *e = box->lineEdit();
    const QString shown = kv::portBoxShows(box);
    const int room = lineEditRoom(e);
    if (textWidth(e, shown) > room)
        return QStringLiteral("\"%1\" does not fit in %2 pixels").arg(shown).arg(room);
    if (shown == name)
        return {};
    const QChar ellipsis(0x2026);
    if (!shown.startsWith(ellipsis) || !name.endsWith(shown.mid(1)))
        return QStringLiteral("shows \"%1\"").arg(shown);
    if (textWidth(e, ellipsis + name.right(shown.size())) <= room)
        return QStringLiteral("\"%1\" shows less than fits").arg(shown);
    return {};
}

// The darkest grey (0 black, 255 white) that a control paints: its text, on a light ground.
inline int darkestGrey(QWidget *c) {
    const QImage image = c->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// A shown window's port box, as its user reads it: the usual names while the port is free, then a long link
// (under serial/by-id, in folder) to the fake controller's port, before and after openButton opens it, while
// isOpen holds. Returns what is misread, empty when every name shows whole or by its end, within the box,
// and as dark while the port is open as while it is free.
inline QStringList portBoxMisreads(QComboBox *box, QPushButton *openButton, const QString &folder,
                                   const kv::FakeController &sim, const std::function<bool()> &isOpen) {
    QStringList found;
    auto read = [&](const QString &name, const char *state) {
        if (const QString m = portNameMisread(box, name); !m.isEmpty())
            found << QStringLiteral("%1, %2: %3").arg(name, QLatin1String(state), m);
    };
    for (const QString &name : UsualPortNames) {
        box->setEditText(name);
        read(name, "free");
    }
    const QString link = QDir(folder).filePath("serial/by-id/usb-Kavenor_KVC_Controller_A50285BI-if00-port0");
    if (!QDir().mkpath(QFileInfo(link).path()) || !QFile::link(QString::fromStdString(sim.portPath()), link))
        return {QStringLiteral("no link to the port")};
    box->setEditText(link);
    read(link, "free");
    const int freeGrey = darkestGrey(box->lineEdit());
    QTest::mouseClick(openButton, Qt::LeftButton);
    if (!isOpen())
        return found << QStringLiteral("the port did not open");
    read(link, "open");
    if (box->toolTip() != link)
        found << QStringLiteral("tooltip %1").arg(box->toolTip());
    if (const int openGrey = darkestGrey(box->lineEdit()); openGrey > freeGrey + 24)
        found << QStringLiteral("greyed while open: %1 after %2").arg(openGrey).arg(freeGrey);
    return found;
}

} // namespace rig
