#pragma once
// Port hand-over between sibling programs on one desktop: each program listens on a local socket named
// after the program it is (user-only), whatever its window's caption; asking a sibling to release its
// port means connecting to it and sending the request. Peers of another user are refused.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace kv {

class PortHandover : public QObject {
    Q_OBJECT
  public:
    // The programs that hand the port to each other.
    enum class Program { ControllerTool, ActionEditor, MotionEditor };

    explicit PortHandover(QObject *parent = nullptr);
    ~PortHandover() override;

    // The programs a list of sibling window titles names, in list order, each once. Titles of
    // programs outside this family name none.
    static QList<Program> programsNamed(const QStringList &titles);

    // Starts listening as this program (again, when called again).
    void listen(Program own);
    // Sends the release request to every running instance of these programs, in order, except this
    // one. Returns once each sibling has confirmed it handled the request, or after a short time limit
    // when one hangs (results are not examined). Events are processed meanwhile.
    void askToRelease(const QList<Program> &programs);

    // Path of this program's socket; empty when not listening.
    QString socketPath() const;
    // The private folder that holds the sockets (created on demand): the runtime folder's, or the
    // temporary one when that is unusable or too deep for a socket name; empty when none can be had.
    static QString socketFolder();

  signals:
    // A sibling asked this program to close its port.
    void releaseRequested();

  private:
    void acceptPending();

    QLocalServer *server_ = nullptr;
    int serial_ = 0; // tells apart two listeners of one process
};

} // namespace kv
