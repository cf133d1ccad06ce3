#pragma once
// Port hand-over between sibling programs on one desktop: each program listens on a local socket named
// after its window title (user-only); asking a sibling to release its port means connecting to it and
// sending the request. Peers of another user are refused.
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace kv {

class PortHandover : public QObject {
    Q_OBJECT
public:
    explicit PortHandover(QObject *parent = nullptr);
    ~PortHandover() override;

    // Starts listening under this title (again, when the title changes).
    void listen(const QString &ownTitle);
    // Sends the release request to every running program whose title is in the list, in order.
    // Returns once the requests are written (results are not examined).
    void askToRelease(const QStringList &titles);

signals:
    // A sibling asked this program to close its port.
    void releaseRequested();

private:
    QLocalServer *server_ = nullptr;
    QString title_;
};

} // namespace kv
