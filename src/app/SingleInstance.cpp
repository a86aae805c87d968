/*
 * Makes one process per user the server of the instance socket and lets later launches talk to it.
 * claim() first tries to connect to a running instance and listens only when nobody answers, under
 * a lock file so two launches do not both listen. Each accepted connection from this user gets a
 * Reader fed by the socket's data; a complete message becomes urlsReceived or reopenRequested,
 * while junk, a sender that leaves early or two seconds of silence drops it.
 */
#include "app/SingleInstance.h"

#include "app/InstanceSocket.h"
#include "app/RunningInstance.h"
#include "core/Log.h"
#include "core/shell/InstanceMessage.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <chrono>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace scrivio {

namespace {

using namespace std::chrono_literals;

constexpr int kLockTimeoutMs = 2000;
constexpr auto kReadTimeout = 2s;

void logLine(const QString& message)
{
    Log::info(QStringLiteral("single instance: ") + message);
}

bool peerIsThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A negative descriptor is refused before getsockopt sees it.
    if (descriptor < 0 || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(InstanceSocket::defaultPath(), parent) {}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // Two launches at the same moment would both find nobody and both listen, the later one
    // taking the socket over; the lock makes the later one wait and then connect.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // After two seconds without the lock the claim goes on unlocked rather than failing the
    // launch.
    if (!lock.tryLock(kLockTimeoutMs))
        logLine(QStringLiteral("cannot lock ") + m_path + QStringLiteral(".lock; claiming anyway"));
    if (connectToRunning())
        return false;
    listen();
    // True even when listen() failed, the process then running without serving. The lock is
    // released only on return, after listening, so a launch waiting on it then finds the server.
    return true;
}

bool SingleInstance::connectToRunning()
{
    m_running = RunningInstance::connect(m_path);
    return m_running != nullptr;
}

bool SingleInstance::listen()
{
    // Nobody answered, so a file left at the path is stale. Listening with socket options would
    // replace even a live socket, which is why this comes only after a failed connect.
    QLocalServer::removeServer(m_path);
    auto server = std::make_unique<QLocalServer>(this);
    // UserAccessOption lets only this user reach the socket file.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        logLine(QStringLiteral("cannot listen on ") + m_path + QStringLiteral(": ") + server->errorString() +
                QStringLiteral("; running alone"));
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // The server now belongs to this object as its Qt parent.
    m_server = server.release();
    return true;
}

bool SingleInstance::forward(const QStringList& urls)
{
    if (!m_running) {
        logLine(QStringLiteral("no running instance to forward to"));
        return false;
    }
    const bool written = m_running->handUrls(urls);
    // One message per connection: a second forward() finds no running instance.
    m_running.reset();
    return written;
}

void SingleInstance::acceptConnections()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            logLine(QStringLiteral("refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void SingleInstance::serve(QLocalSocket* socket)
{
    using State = InstanceMessage::Reader::State;
    // Shared by the three handlers below so that bytes from successive readyRead calls build up in
    // one reader.
    auto reader = std::make_shared<InstanceMessage::Reader>();
    // Runs once, when the reader leaves the reading state; later events find it finished.
    auto finish = [this, socket, reader](State state) {
        if (state == State::reading)
            return;
        // Cuts this object's handlers from the socket so that no later readyRead or disconnect
        // reaches finish again.
        socket->disconnect(this);
        if (state == State::junk) {
            logLine(QStringLiteral("dropped a message: ") + reader->problem());
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->disconnectFromServer();
        socket->deleteLater();
        if (!reader->urls().isEmpty())
            Q_EMIT urlsReceived(reader->urls());
        if (reader->reopen())
            Q_EMIT reopenRequested();
    };
    connect(socket, &QLocalSocket::readyRead, this, [socket, reader, finish] {
        if (reader->state() == State::reading)
            finish(reader->feed(socket->readAll()));
    });
    connect(socket, &QLocalSocket::disconnected, this, [socket, reader, finish] {
        if (reader->state() != State::reading)
            return;
        // Bytes that arrived with the disconnect are still fed, since they may complete the
        // message.
        if (reader->feed(socket->readAll()) == State::reading)
            reader->abandon(QStringLiteral("the sender left before the end"));
        finish(reader->state());
    });
    QTimer::singleShot(kReadTimeout, socket, [reader, finish] {
        if (reader->state() == State::reading)
            finish(reader->abandon(QStringLiteral("no complete message within two seconds")));
    });
}

} // namespace scrivio
