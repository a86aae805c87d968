#include "app/InstanceSocket.h"

#include "core/Log.h"
#include "core/shell/UrlAction.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace scrivio::InstanceSocket {

namespace {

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

} // namespace

QString defaultPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/scrivio-") + QString::number(getuid());
}

QByteArray message(const QStringList& urls)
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
        if (count == maxUrls || message.size() + urlLine.size() + bytes.size() + 2 > maxMessageBytes) {
            Log::info(QStringLiteral("single instance: forwarding only the first %1 urls").arg(count));
            break;
        }
        message.append(urlLine).append(bytes).append('\n');
        ++count;
    }
    if (urls.isEmpty())
        message.append(reopenLine).append('\n');
    message.append('\n');
    return message;
}

} // namespace scrivio::InstanceSocket
