#pragma once

#include "core/shell/InstanceMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// The socket through which the one Scrivio of a user takes what later launches bring: where it is,
// and how long a later launch waits. What goes over it is an InstanceMessage.
namespace scrivio::InstanceSocket {

using InstanceMessage::maxMessageBytes;
using InstanceMessage::maxUrls;
// How long a later launch waits for the running one to answer, and for its message to go.
inline constexpr std::chrono::milliseconds connectTimeout{1000};
inline constexpr std::chrono::milliseconds writeTimeout{2000};

// "scrivio-<uid>" in $XDG_RUNTIME_DIR, else in the temporary folder.
QString defaultPath();

inline QByteArray message(const QStringList& urls)
{
    return InstanceMessage::encode(urls);
}

} // namespace scrivio::InstanceSocket
