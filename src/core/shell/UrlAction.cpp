/*
 * Turns URLs handed to the program into actions. parseUrl refuses overlong input and ignores any
 * scheme not in kSchemes. It then takes a case-sensitive action word from the authority, or from
 * the path when the authority is empty or absent, and the word selects settings, a HotKeyAction,
 * or unknown. urlLogLine builds the log text, passing untrusted words through printable.
 * handleUrls logs and dispatches each URL in turn to whichever handler is set.
 */
#include "core/shell/UrlAction.h"

#include "core/Log.h"

#include <QUrl>

#include <algorithm>
#include <optional>

namespace scrivio {

namespace {

// Schemes are compared exactly, so "Scrivio:" matches none of them.
constexpr QStringView kSchemes[] = {u"scrivio", u"quelvix", u"norbello"};
constexpr qsizetype kMaxLoggedWordLength = 64;

// The part after "scheme:" when the scheme is one of ours, compared case-sensitively.
std::optional<QStringView> afterOurScheme(QStringView url)
{
    // The first colon ends the scheme. A URL with no colon has no scheme and is ignored.
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView scheme = url.first(colon);
    if (std::find(std::begin(kSchemes), std::end(kSchemes), scheme) == std::end(kSchemes))
        return std::nullopt;
    return url.sliced(colon + 1);
}

QStringView beforeQueryAndFragment(QStringView text)
{
    // For example, "//zoom?x=1#y" gives "//zoom", so the query and fragment never reach the action
    // word.
    const auto end = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'?' || c == u'#'; });
    return text.first(end - text.begin());
}

QStringView hostOf(QStringView authority)
{
    // Userinfo up to the last @ is dropped. A trailing colon followed only by digits, or by
    // nothing, is cut as a port, so "u@zoom:80" gives "zoom", while "a:b" is kept whole.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        const QStringView port = authority.sliced(colon + 1);
        if (std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            authority = authority.first(colon);
    }
    return authority;
}

QString decoded(QStringView part)
{
    // The percent escapes are decoded as UTF-8 bytes.
    return QUrl::fromPercentEncoding(part.toUtf8());
}

QString withoutOuterSlashes(const QString& path)
{
    qsizetype begin = 0;
    qsizetype end = path.size();
    while (begin < end && path[begin] == u'/')
        ++begin;
    while (end > begin && path[end - 1] == u'/')
        --end;
    return path.sliced(begin, end - begin);
}

// QUrl would lower-case the host, and action words are case-sensitive, so the word is cut out of
// the string by hand.
QString actionWord(QStringView hierarchy)
{
    // Without "//", the whole hierarchy is the path, so "scrivio:settings" and
    // "scrivio:/settings/" both give "settings".
    if (!hierarchy.startsWith(u"//"))
        return withoutOuterSlashes(decoded(hierarchy));
    QStringView authority = hierarchy.sliced(2);
    QStringView path;
    if (const qsizetype slash = authority.indexOf(u'/'); slash >= 0) {
        path = authority.sliced(slash);
        authority = authority.first(slash);
    }
    const QString host = decoded(hostOf(authority));
    return host.isEmpty() ? withoutOuterSlashes(decoded(path)) : host;
}

// Untrusted text made safe for a log line: control, format and separator characters (and broken
// surrogates) become \u{XXXX}, backslashes are doubled, and long text is cut.
QString printable(QStringView text, qsizetype maxCharacters)
{
    QString out;
    qsizetype shown = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The cut happens only when more text remains, so a text of exactly maxCharacters shows in
        // full with no ellipsis.
        if (shown == maxCharacters) {
            out += QChar(0x2026);
            break;
        }
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        // A valid surrogate pair is judged as one code point and counts as one shown character. A
        // lone surrogate stays a single unit and, being unprintable, is escaped.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const QChar::Category category = QChar::category(code);
        if (code == u'\\')
            out += u"\\\\";
        else if (!QChar::isPrint(code) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'));
        else
            out += text.sliced(i, units);
        // Skips the low surrogate of a pair, so the loop's ++i lands on the next code point.
        i += units - 1;
        ++shown;
    }
    return out;
}

} // namespace

UrlAction parseUrl(const QString& url)
{
    UrlAction parsed;
    // This runs before any parsing. The refusal it sets is the only way an ignored URL gets a log
    // line.
    if (url.size() > maxUrlLength) {
        parsed.refusal = QStringLiteral("too long (%1 characters)").arg(url.size());
        return parsed;
    }
    const std::optional<QStringView> rest = afterOurScheme(url);
    // Another scheme returns parsed as default-constructed with an empty refusal, so the URL
    // passes through without a log line.
    if (!rest)
        return parsed;
    parsed.word = actionWord(beforeQueryAndFragment(*rest));
    // settings is checked first, so it takes precedence over a HotKeyAction with the same raw
    // name.
    if (parsed.word == u"settings") {
        parsed.kind = UrlAction::Kind::settings;
    } else if (const std::optional<HotKeyAction> action = fromRaw<HotKeyAction>(parsed.word)) {
        parsed.kind = UrlAction::Kind::action;
        parsed.action = *action;
    } else {
        parsed.kind = UrlAction::Kind::unknown;
    }
    return parsed;
}

QString urlLogLine(const UrlAction& parsed)
{
    switch (parsed.kind) {
    case UrlAction::Kind::ignored:
        return parsed.refusal.isEmpty() ? QString() : QStringLiteral("ignored url: ") + parsed.refusal;
    case UrlAction::Kind::settings:
        return {};
    case UrlAction::Kind::action:
        return QStringLiteral("url action: ") + rawValue(parsed.action);
    case UrlAction::Kind::unknown:
        return QStringLiteral("unknown url action: ") + printable(parsed.word, kMaxLoggedWordLength);
    }
    // Reached only for a kind outside the listed enumerators.
    return {};
}

void handleUrls(const QStringList& urls, const UrlHandlers& handlers)
{
    for (const QString& url : urls) {
        const UrlAction parsed = parseUrl(url);
        if (const QString line = urlLogLine(parsed); !line.isEmpty())
            Log::info(line);
        switch (parsed.kind) {
        case UrlAction::Kind::settings:
            // An empty handler makes the URL a no-op after it has been logged.
            if (handlers.openSettings)
                handlers.openSettings();
            break;
        case UrlAction::Kind::action:
            if (handlers.perform)
                handlers.perform(parsed.action);
            break;
        case UrlAction::Kind::ignored:
        case UrlAction::Kind::unknown:
            break;
        }
    }
}

} // namespace scrivio
