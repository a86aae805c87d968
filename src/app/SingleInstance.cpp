#include "app/SingleInstance.h"

#include "app/InstanceSocket.h"
#include "app/RunningInstance.h"
#include "core/Log.h"
#include "core/shell/UrlAction.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace scrivio {

namespace {

using namespace std::chrono_literals;

constexpr int kLockTimeoutMs = 2000;
constexpr auto kReadTimeout = 2s;
// UTF-8 takes at most three bytes per UTF-16 unit.
constexpr qsizetype kMaxLineBytes = InstanceSocket::urlLine.size() + 3 * maxUrlLength;

void logLine(const QString& message)
{
    Log::info(QStringLiteral("single instance: ") + message);
}

bool peerIsThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

// One incoming message, read as its bytes arrive.
class MessageReader {
public:
    enum class State { reading, complete, junk };

    State state() const { return m_state; }
    const QStringList& urls() const { return m_urls; }
    bool reopen() const { return m_reopen; }
    const QString& problem() const { return m_problem; }

    State feed(QByteArrayView bytes)
    {
        if (m_state != State::reading)
            return m_state;
        m_received += bytes.size();
        if (m_received > InstanceSocket::maxMessageBytes)
            return abandon(QStringLiteral("more than %1 bytes").arg(InstanceSocket::maxMessageBytes));
        m_pending.append(bytes);
        qsizetype start = 0;
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
            const QByteArrayView line = QByteArrayView(m_pending).sliced(start, end - start);
            start = end + 1;
            if (line.isEmpty()) {
                if (start != m_pending.size())
                    return abandon(QStringLiteral("data after the end"));
                return m_state = State::complete;
            }
            if (!take(line))
                return m_state;
        }
        m_pending.remove(0, start);
        if (m_pending.size() > kMaxLineBytes)
            return abandon(QStringLiteral("a line too long"));
        return m_state;
    }

    State abandon(const QString& problem)
    {
        m_problem = problem;
        return m_state = State::junk;
    }

private:
    bool take(QByteArrayView line)
    {
        if (line.size() > kMaxLineBytes) {
            abandon(QStringLiteral("a line too long"));
            return false;
        }
        const auto isControl = [](char c) {
            const auto byte = static_cast<uchar>(c);
            return byte < 0x20 || byte == 0x7f;
        };
        if (std::any_of(line.begin(), line.end(), isControl)) {
            abandon(QStringLiteral("control characters"));
            return false;
        }
        if (line == InstanceSocket::reopenLine) {
            m_reopen = true;
            return true;
        }
        if (!line.startsWith(InstanceSocket::urlLine)) {
            abandon(QStringLiteral("an unknown line"));
            return false;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString url = decoder.decode(line.sliced(InstanceSocket::urlLine.size()));
        if (decoder.hasError()) {
            abandon(QStringLiteral("invalid UTF-8"));
            return false;
        }
        if (url.size() > maxUrlLength) {
            abandon(QStringLiteral("a url too long"));
            return false;
        }
        if (m_urls.size() == InstanceSocket::maxUrls) {
            abandon(QStringLiteral("more than %1 urls").arg(InstanceSocket::maxUrls));
            return false;
        }
        m_urls.append(url);
        return true;
    }

    QByteArray m_pending;
    qsizetype m_received = 0;
    State m_state = State::reading;
    QStringList m_urls;
    bool m_reopen = false;
    QString m_problem;
};

} // namespace

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(InstanceSocket::defaultPath(), parent) {}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // Two launches at the same moment would both find nobody and both listen, the later one
    // taking the socket over; the lock makes the later one wait and then connect.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        logLine(QStringLiteral("cannot lock ") + m_path + QStringLiteral(".lock; claiming anyway"));
    if (connectToRunning())
        return false;
    listen();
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
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        logLine(QStringLiteral("cannot listen on ") + m_path + QStringLiteral(": ") + server->errorString() +
                QStringLiteral("; running alone"));
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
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
    m_running.reset();
    return written;
}

void SingleInstance::acceptConnections()
{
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
    using State = MessageReader::State;
    auto reader = std::make_shared<MessageReader>();
    // Runs once, when the reader leaves the reading state; later events find it finished.
    auto finish = [this, socket, reader](State state) {
        if (state == State::reading)
            return;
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
