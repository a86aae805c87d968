#include "app/SingleInstance.h"

#include "app/RunningInstance.h"
#include "core/Log.h"
#include "core/shell/UrlAction.h"

#include <QDir>
#include <QFileInfo>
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

constexpr auto kConnectTimeout = 1s;
constexpr int kLockTimeoutMs = 2000;
constexpr auto kWriteTimeout = 2s;
constexpr auto kReadTimeout = 2s;
constexpr QByteArrayView kUrlPrefix = "url ";
constexpr QByteArrayView kReopen = "reopen";
// UTF-8 takes at most three bytes per UTF-16 unit.
constexpr qsizetype kMaxLineBytes = kUrlPrefix.size() + 3 * maxUrlLength;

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

// Line breaks would end the line early; percent-encoded, control characters stay part of the URL.
QString withControlsEncoded(const QString& url)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(url.size());
    for (const QChar c : url) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7f) {
            out += u'%';
            out += QLatin1Char(hex[code >> 4]);
            out += QLatin1Char(hex[code & 0xf]);
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray encodeMessage(const QStringList& urls)
{
    QByteArray message;
    int count = 0;
    for (const QString& url : urls) {
        const QString text = withControlsEncoded(url);
        if (text.size() > maxUrlLength) {
            Log::info(QStringLiteral("ignored url: too long (%1 characters)").arg(text.size()));
            continue;
        }
        const QByteArray bytes = text.toUtf8();
        // Room is kept for the empty line that ends the message.
        if (count == SingleInstance::maxUrls ||
            message.size() + kUrlPrefix.size() + bytes.size() + 2 > SingleInstance::maxMessageBytes) {
            logLine(QStringLiteral("forwarding only the first %1 urls").arg(count));
            break;
        }
        message.append(kUrlPrefix).append(bytes).append('\n');
        ++count;
    }
    if (urls.isEmpty())
        message.append(kReopen).append('\n');
    message.append('\n');
    return message;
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
        if (m_received > SingleInstance::maxMessageBytes)
            return abandon(QStringLiteral("more than %1 bytes").arg(SingleInstance::maxMessageBytes));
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
        if (line == kReopen) {
            m_reopen = true;
            return true;
        }
        if (!line.startsWith(kUrlPrefix)) {
            abandon(QStringLiteral("an unknown line"));
            return false;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString url = decoder.decode(line.sliced(kUrlPrefix.size()));
        if (decoder.hasError()) {
            abandon(QStringLiteral("invalid UTF-8"));
            return false;
        }
        if (url.size() > maxUrlLength) {
            abandon(QStringLiteral("a url too long"));
            return false;
        }
        if (m_urls.size() == SingleInstance::maxUrls) {
            abandon(QStringLiteral("more than %1 urls").arg(SingleInstance::maxUrls));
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

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(defaultPath(), parent) {}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/scrivio-") + QString::number(getuid());
}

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
    m_running = RunningInstance::connect(m_path, kConnectTimeout);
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
    const bool written = m_running->send(encodeMessage(urls), kWriteTimeout);
    if (!written)
        logLine(QStringLiteral("could not hand over to the running instance: ") + m_running->error());
    m_running.reset();
    return written;
}

std::optional<bool> SingleInstance::handOver(const QStringList& urls, const QString& socketPath)
{
    SingleInstance later(socketPath, nullptr);
    if (!later.connectToRunning())
        return std::nullopt;
    return later.forward(urls);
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
