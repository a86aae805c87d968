#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>

// The socket through which the one Scrivio of a user takes what later launches bring: where it is,
// and what a later launch writes. Messages are lines of UTF-8, "url <url>" or "reopen", then an
// empty line.
namespace scrivio::InstanceSocket {

inline constexpr int maxUrls = 32;
inline constexpr qsizetype maxMessageBytes = 64 * 1024;
inline constexpr QByteArrayView urlLine = "url ";
inline constexpr QByteArrayView reopenLine = "reopen";
// How long a later launch waits for the running one to answer, and for its message to go.
inline constexpr std::chrono::milliseconds connectTimeout{1000};
inline constexpr std::chrono::milliseconds writeTimeout{2000};

// "scrivio-<uid>" in $XDG_RUNTIME_DIR, else in the temporary folder.
QString defaultPath();

// The URLs, or a reopen request when there are none. URLs too long for a line are left out, and so
// are those past the bounds on count and size.
QByteArray message(const QStringList& urls);

} // namespace scrivio::InstanceSocket
