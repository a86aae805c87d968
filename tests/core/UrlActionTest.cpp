/*
 * Tests URL parsing and logging: parseUrl turns a string into a kind, a word and, for actions, a
 * HotKeyAction; urlLogLine turns that result into the one line to log; handleUrls runs both over a
 * list and calls the matching handler. Each table row runs under a scoped trace naming its input.
 * The hostile-input test then feeds seeded random strings and bytes and checks only that every log
 * line stays printable and within a size bound.
 */
#include "core/shell/UrlAction.h"

#include <QRandomGenerator>

#include <gmock/gmock.h>

namespace scrivio {
namespace {

using Kind = UrlAction::Kind;

// An empty logLine means no line is expected, as for settings and ignored URLs.
struct UrlCase {
    QString url;
    Kind kind;
    QString word;
    QString logLine;
};

// Caps the trace at 60 characters so the 3000-character rows don't flood failure output;
// SCOPED_TRACE wants a std::string, hence the UTF-8 round trip.
std::string describe(const QString& text)
{
    return text.left(60).toUtf8().toStdString();
}

TEST(UrlActionTest, ParsesSchemeAndWordExactly)
{
    const QString bogusLine = QStringLiteral("unknown url action: bogus");
    // The scheme must match exactly, in lower case, and three schemes are taken. The word is what
    // follows the scheme, with slashes, user info, port, query and fragment dropped and percent
    // escapes decoded. Lookup is case-sensitive, so Timer is unknown, and an empty word is still
    // unknown.
    const UrlCase cases[] = {
        {QStringLiteral("scrivio://timer"), Kind::action, QStringLiteral("timer"), QStringLiteral("url action: timer")},
        {QStringLiteral("quelvix://timer"), Kind::action, QStringLiteral("timer"), QStringLiteral("url action: timer")},
        {QStringLiteral("norbello://timer"), Kind::action, QStringLiteral("timer"),
         QStringLiteral("url action: timer")},
        {QStringLiteral("scrivio:timer"), Kind::action, QStringLiteral("timer"), QStringLiteral("url action: timer")},
        {QStringLiteral("scrivio:/timer/"), Kind::action, QStringLiteral("timer"), QStringLiteral("url action: timer")},
        {QStringLiteral("scrivio:///timer"), Kind::action, QStringLiteral("timer"),
         QStringLiteral("url action: timer")},
        {QStringLiteral("scrivio://timer/?start=1#now"), Kind::action, QStringLiteral("timer"),
         QStringLiteral("url action: timer")},
        {QStringLiteral("scrivio://me@timer:8080"), Kind::action, QStringLiteral("timer"),
         QStringLiteral("url action: timer")},
        {QStringLiteral("scrivio://tim%65r"), Kind::action, QStringLiteral("timer"),
         QStringLiteral("url action: timer")},
        // QUrl would have lower-cased these hosts.
        {QStringLiteral("scrivio://zoomFullScreen"), Kind::action, QStringLiteral("zoomFullScreen"),
         QStringLiteral("url action: zoomFullScreen")},
        {QStringLiteral("scrivio://clearAnnotations"), Kind::action, QStringLiteral("clearAnnotations"),
         QStringLiteral("url action: clearAnnotations")},
        {QStringLiteral("scrivio://Timer"), Kind::unknown, QStringLiteral("Timer"),
         QStringLiteral("unknown url action: Timer")},
        {QStringLiteral("scrivio://settings"), Kind::settings, QStringLiteral("settings"), QString()},
        {QStringLiteral("norbello:settings/"), Kind::settings, QStringLiteral("settings"), QString()},
        {QStringLiteral("scrivio://bogus"), Kind::unknown, QStringLiteral("bogus"), bogusLine},
        {QStringLiteral("scrivio://"), Kind::unknown, QString(), QStringLiteral("unknown url action: ")},
        {QStringLiteral("other://timer"), Kind::ignored, QString(), QString()},
        {QStringLiteral("SCRIVIO://timer"), Kind::ignored, QString(), QString()},
        {QStringLiteral("Scrivio:timer"), Kind::ignored, QString(), QString()},
        {QStringLiteral("scrivio"), Kind::ignored, QString(), QString()},
        {QStringLiteral("timer"), Kind::ignored, QString(), QString()},
        {QString(), Kind::ignored, QString(), QString()},
        {QStringLiteral("scrivio://") + QString(2990, u'a'), Kind::ignored, QString(),
         QStringLiteral("ignored url: too long (3000 characters)")},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(describe(c.url));
        const UrlAction parsed = parseUrl(c.url);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.word, c.word);
        EXPECT_EQ(urlLogLine(parsed), c.logLine);
    }
    // The word also selects the HotKeyAction, with or without the double slash.
    EXPECT_EQ(parseUrl(QStringLiteral("scrivio://zoomFullScreen")).action, HotKeyAction::zoomFullScreen);
    EXPECT_EQ(parseUrl(QStringLiteral("scrivio:blackboard")).action, HotKeyAction::blackboard);
    // 10 + 2038 = 2048 characters is still parsed, while the 3000-character row above is ignored,
    // so the length limit lies between the two.
    EXPECT_EQ(parseUrl(QStringLiteral("scrivio://") + QString(2038, u'a')).kind, Kind::unknown);
}

TEST(UrlActionTest, HostileInputIsLoggedEscapedAndCut)
{
    // The expected line is whatever fromUtf8 makes of the same bytes after the 10-character
    // scheme.
    const QByteArray invalidUtf8("scrivio://\xff\xfe\xc3(\xed\xa0\x80");
    const QString withEmoji = QStringLiteral("scrivio://") + QString::fromUtf8("\xf0\x9f\x98\x80");
    const struct {
        QString url;
        QString logLine;
    } cases[] = {
        {QStringLiteral("scrivio://a%0Ab"), QStringLiteral("unknown url action: a\\u{000a}b")},
        {QStringLiteral("scrivio:a\u001b[31mb"), QStringLiteral("unknown url action: a\\u{001b}[31mb")},
        {QStringLiteral("scrivio://x\u202ey"), QStringLiteral("unknown url action: x\\u{202e}y")},
        {QStringLiteral("scrivio://%00"), QStringLiteral("unknown url action: \\u{0000}")},
        {QStringLiteral("scrivio://a\\u{000a}"), QStringLiteral("unknown url action: a\\\\u{000a}")},
        {withEmoji, QStringLiteral("unknown url action: ") + QString::fromUtf8("\xf0\x9f\x98\x80")},
        {QString::fromUtf8(invalidUtf8),
         QStringLiteral("unknown url action: ") + QString::fromUtf8(invalidUtf8.mid(10))},
        {QStringLiteral("scrivio://%ff%fe"), QStringLiteral("unknown url action: \uFFFD\uFFFD")},
        {QStringLiteral("scrivio://") + QString(100, u'w'),
         QStringLiteral("unknown url action: ") + QString(64, u'w') + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.url));
        EXPECT_EQ(urlLogLine(parseUrl(c.url)), c.logLine);
    }

    // Whatever arrives, the line holds only printable characters and stays short.
    const auto isClean = [](const QString& line) {
        // A valid surrogate pair is passed over as one character because isPrint is false for each
        // half alone; a lone half falls through and fails.
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (!line[i].isPrint())
                return false;
        }
        return true;
    };
    // A fixed seed feeds the same 500 rounds on every run, so a failure repeats.
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        QString url = QStringLiteral("scrivio://");
        if (round % 2)
            url += QChar(0xd800 + random.bounded(0x800)); // a surrogate with or without its partner
        for (int i = random.bounded(200); i > 0; --i)
            url += QChar(static_cast<char16_t>(random.bounded(0x10000)));
        // The bytes are read as UTF-8, where bad sequences become replacement characters, and as
        // Latin-1, where every byte, control bytes included, becomes a character.
        QByteArray bytes("scrivio:");
        for (int i = random.bounded(200); i > 0; --i)
            bytes += static_cast<char>(random.bounded(256));
        for (const QString& input : {url, QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
            const QString line = urlLogLine(parseUrl(input));
            SCOPED_TRACE(line.toStdString());
            EXPECT_TRUE(isClean(line));
            // 20 is the length of the "unknown url action: " prefix; each of at most 64 kept
            // characters is allowed nine characters for its escape.
            EXPECT_LE(line.size(), 20 + 64 * 9);
        }
    }
}

TEST(UrlActionTest, HandleUrlsDispatchesInOrderAndLogs)
{
    std::vector<QString> calls;
    const UrlHandlers handlers{
        [&] { calls.push_back(QStringLiteral("settings")); },
        [&](HotKeyAction action) { calls.push_back(rawValue(action)); },
    };
    qputenv("QUELVIX_STDOUT", "");
    testing::internal::CaptureStdout();
    handleUrls({QStringLiteral("scrivio://timer"), QStringLiteral("other://zoom"), QStringLiteral("scrivio://bogus"),
                QStringLiteral("quelvix:settings"), QStringLiteral("norbello://zoomFullScreen")},
               handlers);
    const std::string log = testing::internal::GetCapturedStdout();
    qunsetenv("QUELVIX_STDOUT");

    EXPECT_THAT(calls, testing::ElementsAre(QStringLiteral("timer"), QStringLiteral("settings"),
                                            QStringLiteral("zoomFullScreen")));
    // Settings dispatches without a line and the ignored URL logs nothing.
    EXPECT_EQ(log, "[Quelvix] url action: timer\n"
                   "[Quelvix] unknown url action: bogus\n"
                   "[Quelvix] url action: zoomFullScreen\n");
}

} // namespace
} // namespace scrivio
