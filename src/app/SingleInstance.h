#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace scrivio {

class RunningInstance;

// One Scrivio per user. The first launch serves a local socket (InstanceSocket) that only this user
// can reach; a later launch hands its URLs over (or, with none, asks the running one to reopen) and
// exits. The server drops a connection that sends anything but a message, too much, or too slowly.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket at InstanceSocket::defaultPath().
    explicit SingleInstance(QObject* parent = nullptr);
    SingleInstance(QString socketPath, QObject* parent);
    ~SingleInstance() override;

    QString socketPath() const { return m_path; }
    // This process serves the socket (claim() could listen on it).
    bool serves() const { return m_server != nullptr; }

    // True when this process is the first one: it now serves the socket (or runs alone when it
    // cannot). False when another instance of this user answered; forward() then talks to it.
    bool claim();
    // Sends the URLs, or a reopen request when there are none, to the instance that answered
    // claim(). Returns whether the message was written in full within two seconds.
    bool forward(const QStringList& urls);

Q_SIGNALS:
    void urlsReceived(const QStringList& urls);
    void reopenRequested();

private:
    bool connectToRunning();
    bool listen();
    void acceptConnections();
    void serve(QLocalSocket* socket);

    QString m_path;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<RunningInstance> m_running;
};

} // namespace scrivio
