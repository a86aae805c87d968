#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// What a later launch writes to the socket of the one running Scrivio: lines of UTF-8, "url <url>"
// or "reopen", then an empty line. The bytes come from another process, so the reader takes any
// bytes at all without harm and keeps nothing of a message it drops.
namespace scrivio::InstanceMessage {

inline constexpr int maxUrls = 32;
inline constexpr qsizetype maxMessageBytes = 64 * 1024;
inline constexpr QByteArrayView urlLine = "url ";
inline constexpr QByteArrayView reopenLine = "reopen";

// The URLs, or a reopen request when there are none. URLs too long for a line are left out, and so
// are those past the bounds on count and size.
QByteArray encode(const QStringList& urls);

// One incoming message, read as its bytes arrive. Once complete or junk, further bytes change
// nothing.
class Reader {
public:
    enum class State { reading, complete, junk };

    State state() const { return m_state; }
    const QStringList& urls() const { return m_urls; }
    bool reopen() const { return m_reopen; }
    const QString& problem() const { return m_problem; }

    State feed(QByteArrayView bytes);
    State abandon(const QString& problem);

private:
    bool take(QByteArrayView line);

    QByteArray m_pending;
    qsizetype m_received = 0;
    State m_state = State::reading;
    QStringList m_urls;
    bool m_reopen = false;
    QString m_problem;
};

} // namespace scrivio::InstanceMessage
