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
    // Returns once each sibling has confirmed it handled the request, or after a short time limit
    // when one hangs (results are not examined). Events are processed meanwhile.
    void askToRelease(const QStringList &titles);

    // Path of this program's socket; empty when not listening.
    QString socketPath() const;
    // The private folder that holds the sockets (created on demand); empty when none can be had.
    static QString socketFolder();

  signals:
    // A sibling asked this program to close its port.
    void releaseRequested();

  private:
    void acceptPending();

    QLocalServer *server_ = nullptr;
    QString title_;
    int serial_ = 0; // tells apart two listeners of one process
};

} // namespace kv
