#pragma once
// Small motion and action files written by the tests, and a window built in a scratch folder.
#include "kvdeskwindow.h"

#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace fx {

// One motion line: M modules with the block 10..15, S scenes of `time` ms with the group 9,127,3,0,0,0.
inline QByteArray motionLine(int platform, int modules, int scenes, int time = 500,
                             int servoCountField = -1) {
    QByteArray s = QByteArray("1:4:code:auth:mail:5:name:0:") + QByteArray::number(platform) + ':' +
                   QByteArray::number(scenes) +
                   ":0:" + QByteArray::number(servoCountField < 0 ? modules : servoCountField) + ":0:";
    for (int m = 0; m < modules; ++m)
        s += "10:11:12:13:14:15:";
    for (int k = 0; k < scenes; ++k) {
        s += QByteArray::number(k + 1) + ":0:sc:10:" + QByteArray::number(time) + ':';
        for (int m = 0; m < modules; ++m)
            s += "9:127:3:0:0:0:";
    }
    return s;
}

// One action line: n statements, each "if nothing then motion 5".
inline QByteArray actionLine(int platform, int statements) {
    QByteArray s = QByteArray("1:13:0000000000000:a:e:4:name:4:desc:0:") + QByteArray::number(platform) +
                   ':' + QByteArray::number(statements) + ":2:";
    for (int i = 0; i < statements; ++i)
        s += QByteArray::number(i) + ":0:(null):0:(null):2:0:0:0:0:0:1:5:0:0:0:";
    return s;
}

inline QString write(const QString &path, const QByteArray &content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

// Drops local files on ListView1 the way the window system delivers them.
inline void drop(DownloadPage &p, const QStringList &paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QWidget *vp = p.ListView1->viewport();
    const QPoint at = vp->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &dropEvent);
}

// The file names the rows of ListView1 show, a free row's empty.
inline QStringList rowNames(DownloadPage &p) {
    QStringList out;
    for (int r = 0; r < p.ListView1->rowCount(); ++r) {
        const QTableWidgetItem *it = p.ListView1->item(r, 1);
        out << (it ? it->text() : QString());
    }
    return out;
}

// The listed file names of the shown list (the non-empty rows, in order).
inline QStringList listed(DownloadPage &p) {
    QStringList out;
    for (const QString &n : rowNames(p))
        if (!n.isEmpty())
            out << n;
    return out;
}

inline void clickRow(DownloadPage &p, int row) {
    QTableWidgetItem *it = p.ListView1->item(row, 0);
    p.ListView1->scrollToItem(it);
    QTest::mouseClick(p.ListView1->viewport(), Qt::LeftButton, {}, p.ListView1->visualItemRect(it).center());
}

inline QList<int> selectedRows(DownloadPage &p) {
    QList<int> out;
    for (const QModelIndex &i : p.ListView1->selectionModel()->selectedRows())
        out << i.row();
    std::sort(out.begin(), out.end());
    return out;
}

// The rows drawn highlighted: the selected ones and the one marked as focused and drop target.
inline QList<int> highlightedRows(DownloadPage &p) {
    QList<int> out = selectedRows(p);
    if (p.dropTargetRow() >= 0 && !out.contains(p.dropTargetRow()))
        out << p.dropTargetRow();
    std::sort(out.begin(), out.end());
    return out;
}

// Controls a user might click during a download, which a window whose controller answered has enabled
// (DownloadBt, which follows the port, aside). Those of them that are off, by objectName.
inline QStringList offControls(KvdeskWindow &w) {
    const QList<QWidget *> controls{
        w.downloadPage->Button1,     w.downloadPage->Button2,       w.downloadPage->UpArrowBt,
        w.downloadPage->DownArrowBt, w.downloadPage->DeleteBt,      w.downloadPage->DelAllBt,
        w.zeroPage->BtZpRead,        w.zeroPage->BtZpWrite,         w.zeroPage->BtLoadFile,
        w.zeroPage->BtSaveFile,      w.zeroPage->ZeroPointEdits[0], w.diagPage->BtErrRead,
        w.diagPage->BtChangeID,      w.diagPage->BtStep1,           w.remotePanel->BtSend};
    QStringList off;
    for (QWidget *c : controls)
        if (!c->isEnabled())
            off << c->objectName();
    return off;
}

// A window whose INI and language file would lie in a scratch folder (none are there: built-in texts).
struct Window {
    QTemporaryDir dir;
    kv::ScriptedDialogs dialogs;
    std::unique_ptr<KvdeskWindow> w;

    Window() {
        if (!dir.isValid())
            qFatal("no temporary folder");
        QDir(dir.path()).mkpath("files");
        w = std::make_unique<KvdeskWindow>(dialogs, dir.path());
        w->show();
    }
    DownloadPage &page() { return *w->downloadPage; }
    QString files() const { return dir.filePath("files"); }
    QString file(const QString &name) const { return QDir(files()).filePath(name); }
    QString motion(const QString &name, int platform, int modules, int scenes, int time = 500) {
        return write(file(name), motionLine(platform, modules, scenes, time));
    }
    QString action(const QString &name, int platform, int statements) {
        return write(file(name), actionLine(platform, statements));
    }
};

} // namespace fx
