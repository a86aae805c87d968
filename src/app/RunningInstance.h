#pragma once

#include "app/InstanceSocket.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace scrivio {

// The connection a later launch makes to the instance already serving this user's socket. Plain
// POSIX calls and no Qt objects: a launch that only hands over must not pay for an application
// object, or need a display to make one.
class RunningInstance {
public:
    // The instance listening at the path, when one answers within the timeout and runs as this
    // user; null otherwise.
    static std::unique_ptr<RunningInstance> connect(const QString& socketPath,
                                                    std::chrono::milliseconds timeout = InstanceSocket::connectTimeout);
    // When an instance answers at the path, hands it the URLs; nullopt when nobody answers.
    static std::optional<bool> handOver(const QStringList& urls,
                                        const QString& socketPath = InstanceSocket::defaultPath());

    ~RunningInstance();
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    // Sends the URLs, or a reopen request when there are none, within the write timeout; whether the
    // whole message went (the reason is logged when not).
    bool handUrls(const QStringList& urls);

private:
    explicit RunningInstance(int descriptor) : m_descriptor(descriptor) {}
    bool send(QByteArrayView message, std::chrono::milliseconds timeout);

    int m_descriptor;
    QString m_error;
};

} // namespace scrivio
