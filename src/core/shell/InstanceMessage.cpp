/*
 * Writes and reads the message that a later launch sends to the running instance. encode turns
 * URLs into url lines, or a single reopen line when there are none, and closes with an empty line;
 * whatever exceeds the count or byte bounds is dropped. Reader::feed buffers arriving bytes,
 * passes each complete line to take, and finishes on the empty line. Any breach of the bounds or
 * the format sends the reader to junk through abandon, after which feed only returns the stored
 * state.
 */
#include "core/shell/InstanceMessage.h"

#include "core/Log.h"
#include "core/shell/UrlAction.h"

#include <QStringDecoder>

#include <algorithm>

namespace scrivio::InstanceMessage {

namespace {

// UTF-8 takes at most three bytes per UTF-16 unit.
constexpr qsizetype kMaxLineBytes = urlLine.size() + 3 * maxUrlLength;

// Line breaks would end the line early; percent-encoded, control characters stay part of the URL.
QString withControlsEncoded(const QString& url)
{
    // Control characters are below 0x80, so two hex digits suffice. For example, a line feed,
    // 0x0A, becomes %0A.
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

} // namespace

QByteArray encode(const QStringList& urls)
{
    QByteArray message;
    int count = 0;
    for (const QString& url : urls) {
        const QString text = withControlsEncoded(url);
        // The length is measured after encoding, so each control character counts as three
        // characters toward the limit.
        if (text.size() > maxUrlLength) {
            Log::info(QStringLiteral("ignored url: too long (%1 characters)").arg(text.size()));
            continue;
        }
        const QByteArray bytes = text.toUtf8();
        // Room is kept for the empty line that ends the message.
        if (count == maxUrls || message.size() + urlLine.size() + bytes.size() + 2 > maxMessageBytes) {
            Log::info(QStringLiteral("single instance: forwarding only the first %1 urls").arg(count));
            break;
        }
        message.append(urlLine).append(bytes).append('\n');
        ++count;
    }
    // This tests the input, not the result. If every URL was dropped, the message holds only the
    // closing empty line.
    if (urls.isEmpty())
        message.append(reopenLine).append('\n');
    message.append('\n');
    return message;
}

Reader::State Reader::feed(QByteArrayView bytes)
{
    if (m_state != State::reading)
        return m_state;
    // The count is taken before appending, so an oversized message is dropped without buffering
    // its excess bytes.
    m_received += bytes.size();
    if (m_received > maxMessageBytes)
        return abandon(QStringLiteral("more than %1 bytes").arg(maxMessageBytes));
    m_pending.append(bytes);
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        const QByteArrayView line = QByteArrayView(m_pending).sliced(start, end - start);
        start = end + 1;
        // An empty line ends the message. Any bytes after it, even within the same chunk, make the
        // whole message junk.
        if (line.isEmpty()) {
            if (start != m_pending.size())
                return abandon(QStringLiteral("data after the end"));
            return m_state = State::complete;
        }
        if (!take(line))
            return m_state;
    }
    // Consumed lines are removed from the front, leaving at most one partial line. The size check
    // below stops a sender without newlines from growing the buffer.
    m_pending.remove(0, start);
    if (m_pending.size() > kMaxLineBytes)
        return abandon(QStringLiteral("a line too long"));
    return m_state;
}

Reader::State Reader::abandon(const QString& problem)
{
    m_problem = problem;
    return m_state = State::junk;
}

bool Reader::take(QByteArrayView line)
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
    // reopen may be mixed with url lines; it only sets the flag.
    if (line == reopenLine) {
        m_reopen = true;
        return true;
    }
    if (!line.startsWith(urlLine)) {
        abandon(QStringLiteral("an unknown line"));
        return false;
    }
    // Each line is decoded on its own, so a byte order mark at the start of a URL is part of the URL,
    // not a mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Slicing at urlLine.size() drops the "url " prefix before decoding.
    const QString url = decoder.decode(line.sliced(urlLine.size()));
    if (decoder.hasError()) {
        abandon(QStringLiteral("invalid UTF-8"));
        return false;
    }
    if (url.size() > maxUrlLength) {
        abandon(QStringLiteral("a url too long"));
        return false;
    }
    // The check runs before appending, so exactly maxUrls URLs are accepted and one more makes the
    // message junk.
    if (m_urls.size() == maxUrls) {
        abandon(QStringLiteral("more than %1 urls").arg(maxUrls));
        return false;
    }
    m_urls.append(url);
    return true;
}

} // namespace scrivio::InstanceMessage
