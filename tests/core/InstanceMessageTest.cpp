#include "core/shell/InstanceMessage.h"

#include "core/shell/UrlAction.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

using InstanceMessage::Reader;

// What a launch writes reads back as the same URLs in the running instance, in one piece or byte by
// byte. Control characters travel percent-encoded, as the launch writes them.
TEST(InstanceMessageTest, UrlsReadBackAsWritten)
{
    struct Case {
        const char* name;
        QStringList urls;
        QStringList read;
    };
    const QString longest = QStringLiteral("scrivio://") + QString(maxUrlLength - 10, u'a');
    const Case cases[] = {
        {"one action", {QStringLiteral("scrivio://timer")}, {QStringLiteral("scrivio://timer")}},
        // The instance message fuzz target's round trip breaks on this: each line's decoder dropped a
        // leading byte order mark, so the running instance read another URL than the launch wrote.
        {"a byte order mark first",
         {QStringLiteral("x"), QStringLiteral("\ufeffscrivio://timer")},
         {QStringLiteral("x"), QStringLiteral("\ufeffscrivio://timer")}},
        {"a byte order mark inside",
         {QStringLiteral("scrivio://\ufefftimer")},
         {QStringLiteral("scrivio://\ufefftimer")}},
        {"outside the basic plane", {QStringLiteral("scrivio://\U0001F600")}, {QStringLiteral("scrivio://\U0001F600")}},
        {"control characters", {QStringLiteral("a\nb\x7f")}, {QStringLiteral("a%0Ab%7F")}},
        {"an empty URL", {QString()}, {QString()}},
        {"the longest URL", {longest}, {longest}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray message = InstanceMessage::encode(c.urls);
        Reader whole;
        ASSERT_EQ(whole.feed(message), Reader::State::complete) << whole.problem().toStdString();
        EXPECT_EQ(whole.urls(), c.read);
        EXPECT_FALSE(whole.reopen());

        Reader bytes;
        for (const char byte : message)
            bytes.feed(QByteArrayView(&byte, 1));
        EXPECT_EQ(bytes.state(), Reader::State::complete);
        EXPECT_EQ(bytes.urls(), c.read);
    }
}

} // namespace
} // namespace scrivio
