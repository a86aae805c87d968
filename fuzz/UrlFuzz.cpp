// URLs as another process may send them: any string at all, as UTF-8 or as raw UTF-16 with broken
// surrogates. The parse must name only our schemes, keep the word's case, log nothing unprintable,
// and a bad URL among good ones must not change what the good ones do.

#include "FuzzSupport.h"
#include "core/shell/UrlAction.h"

#include <QUrl>

#include <algorithm>
#include <cstdint>

namespace scrivio {
namespace {

constexpr QStringView kOurSchemes[] = {u"scrivio:", u"quelvix:", u"norbello:"};
// "unknown url action: " and 64 characters, each at most "\u{10FFFF}" long, and the ellipsis.
constexpr qsizetype kLongestLogLine = 20 + 64 * 10 + 1;

[[noreturn]] void broken(const QString& rule, const QString& url)
{
    fuzz::fail("url", rule,
               QStringLiteral("url (percent-encoded): ") + QString::fromLatin1(url.toUtf8().toPercentEncoding()));
}

bool ours(const QString& url)
{
    return std::any_of(std::begin(kOurSchemes), std::end(kOurSchemes),
                       [&](QStringView scheme) { return url.startsWith(scheme); });
}

bool printable(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t code = line[i].unicode();
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(line[i], line[i + 1]);
            ++i;
        } else if (line[i].isSurrogate()) {
            return false;
        }
        const QChar::Category category = QChar::category(code);
        if (!QChar::isPrint(code) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

void checkOne(const QString& url)
{
    const UrlAction parsed = parseUrl(url);
    if (url.size() > maxUrlLength) {
        if (parsed.kind != UrlAction::Kind::ignored || parsed.refusal.isEmpty())
            broken(QStringLiteral("a URL that is too long is refused"), url);
    } else if (ours(url) == (parsed.kind == UrlAction::Kind::ignored)) {
        broken(QStringLiteral("exactly the URLs of our schemes are taken"), url);
    }
    switch (parsed.kind) {
    case UrlAction::Kind::action:
        if (rawValue(parsed.action) != parsed.word)
            broken(QStringLiteral("an action is the word, exactly"), url);
        break;
    case UrlAction::Kind::settings:
        if (parsed.word != u"settings")
            broken(QStringLiteral("settings is the word, exactly"), url);
        break;
    case UrlAction::Kind::unknown:
        if (parsed.word == u"settings" || fromRaw<HotKeyAction>(parsed.word))
            broken(QStringLiteral("a known word is never unknown"), url);
        break;
    case UrlAction::Kind::ignored:
        break;
    }
    const QString line = urlLogLine(parsed);
    if (!printable(line) || line.size() > kLongestLogLine)
        broken(QStringLiteral("the log line is printable and short"), url);
}

// A word percent-encoded as the host comes back as it was, case and all.
void checkWord(const QString& word)
{
    if (word.isEmpty() || QString::fromUtf8(word.toUtf8()) != word)
        return;
    const QString url = QStringLiteral("scrivio://") + QString::fromLatin1(QUrl::toPercentEncoding(word));
    if (url.size() <= maxUrlLength && parseUrl(url).word != word)
        broken(QStringLiteral("a percent-encoded word comes back as it was"), url);
}

} // namespace
} // namespace scrivio

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scrivio::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace scrivio;
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    // The first byte picks how the rest becomes text: UTF-8 (broken sequences replaced), or UTF-16
    // units as they come, lone surrogates included.
    QString text;
    if (data[0] & 1)
        text = QString(reinterpret_cast<const QChar*>(input.constData()), input.size() / 2);
    else
        text = QString::fromUtf8(input);

    const QStringList urls = text.split(QChar(u'\x01'));
    for (const QString& url : urls) {
        checkOne(url);
        checkWord(url);
    }

    // Bad URLs between two good ones: the good ones still do exactly their own thing, in order.
    QStringList batch{QStringLiteral("scrivio://annotate")};
    batch += urls;
    batch << QStringLiteral("scrivio://timer");
    QList<HotKeyAction> performed;
    int settings = 0;
    handleUrls(batch, {[&] { ++settings; }, [&](HotKeyAction action) { performed.append(action); }});
    qsizetype expected = 2;
    int expectedSettings = 0;
    for (const QString& url : urls) {
        const UrlAction parsed = parseUrl(url);
        expected += parsed.kind == UrlAction::Kind::action;
        expectedSettings += parsed.kind == UrlAction::Kind::settings;
    }
    if (performed.size() != expected || settings != expectedSettings || performed.first() != HotKeyAction::annotate ||
        performed.last() != HotKeyAction::timer)
        fuzz::fail("url", QStringLiteral("a bad URL changes nothing the others do"),
                   QStringLiteral("%1 actions of %2 expected").arg(performed.size()).arg(expected));
    return 0;
}
