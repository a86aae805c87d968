/*
 * Connects to this user's running instance over a Unix socket with plain POSIX calls and sends it
 * a message before a deadline. connect() retries a busy listener until its timeout and refuses a
 * peer of another user; handOver() joins connect and handUrls into one answer: nullopt when nobody
 * answers, else whether the message went in full. The descriptor belongs to the object and is
 * closed with it.
 */
#include "app/RunningInstance.h"

#include "core/Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace scrivio {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
    // Rounds up so that 0.3 ms left gives a 1 ms wait rather than an early 0; a past deadline
    // gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool peerIsThisUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

} // namespace

std::unique_ptr<RunningInstance> RunningInstance::connect(const QString& socketPath, std::chrono::milliseconds timeout)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // The path must leave room for the terminating zero that the zeroed address supplies.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return nullptr;
    // Owned from here on, so each failing return below closes the descriptor.
    std::unique_ptr<RunningInstance> running(new RunningInstance(descriptor));
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        // A full backlog: the instance is busy accepting others. Anything else means nobody listens.
        if (errno != EAGAIN || millisecondsLeft(deadline) == 0)
            return nullptr;
        ::poll(nullptr, 0, 5);
    }
    // SO_PEERCRED reports the listener's uid; a socket served by another user is not used.
    if (!peerIsThisUser(descriptor)) {
        Log::info(QStringLiteral("single instance: ") + socketPath +
                  QStringLiteral(" is served by another user; ignoring it"));
        return nullptr;
    }
    return running;
}

std::optional<bool> RunningInstance::handOver(const QStringList& urls, const QString& socketPath)
{
    const std::unique_ptr<RunningInstance> running = connect(socketPath);
    if (!running)
        return std::nullopt;
    return running->handUrls(urls);
}

bool RunningInstance::handUrls(const QStringList& urls)
{
    if (send(InstanceSocket::message(urls), InstanceSocket::writeTimeout))
        return true;
    Log::info(QStringLiteral("single instance: could not hand over to the running instance: ") + m_error);
    return false;
}

RunningInstance::~RunningInstance()
{
    ::close(m_descriptor);
}

bool RunningInstance::send(QByteArrayView message, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    qsizetype written = 0;
    while (written < message.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n =
            ::send(m_descriptor, message.data() + written, static_cast<size_t>(message.size() - written), MSG_NOSIGNAL);
        if (n >= 0) {
            // A short write carries on from where it stopped.
            written += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        pollfd writable{m_descriptor, POLLOUT, 0};
        // Waits until the socket can take more or the deadline passes; a poll error counts as a
        // time-out.
        if (::poll(&writable, 1, millisecondsLeft(deadline)) <= 0) {
            m_error = QStringLiteral("timed out");
            return false;
        }
    }
    return true;
}

} // namespace scrivio
