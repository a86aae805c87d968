/*
 * Checks the two rules the program starts from: PlatformChoice::forEnvironment picks the Qt
 * platform plugin, whether X11 is needed and a note to show, and Platform::kindFor maps that
 * plugin plus a requested name to a Platform::Kind. In the first table, a QT_QPA_PLATFORM that is
 * neither an xcb nor an offscreen value is replaced by xcb with a "not supported" note, and
 * Wayland hints alone only add a note about XWayland. In the second table, a request for fake wins
 * over any plugin.
 */
#include "app/PlatformChoice.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

TEST(PlatformChoiceTest, RunsOnXcbUnlessHeadless)
{
    // An empty string leaves that variable unset; note holds a required substring, and an empty
    // note demands that nothing be said.
    const struct {
        const char* qtPlatform;
        const char* waylandDisplay;
        const char* sessionType;
        const char* chosen;
        bool needsX11;
        const char* note; // a part of it; empty when nothing is said
    } cases[] = {
        {"", "", "", "xcb", true, ""},
        {"", "", "x11", "xcb", true, ""},
        {"", "wayland-0", "", "xcb", true, "XWayland"},
        {"", "", "wayland", "xcb", true, "XWayland"},
        {"", "wayland-0", "wayland", "xcb", true, "XWayland"},
        {"wayland", "wayland-0", "wayland", "xcb", true, "QT_QPA_PLATFORM=wayland is not supported"},
        {"wayland;xcb", "wayland-0", "", "xcb", true, "not supported"},
        {"eglfs", "", "", "xcb", true, "not supported"},
        {"xcb", "wayland-0", "wayland", "xcb", true, ""},
        {"xcb:nograb", "", "", "xcb:nograb", true, ""},
        {"offscreen", "", "", "offscreen", false, ""},
        {"offscreen:configfile=/tmp/s.json", "wayland-0", "", "offscreen:configfile=/tmp/s.json", false, ""},
    };
    for (const auto& c : cases) {
        // A default-constructed QProcessEnvironment starts empty, so only the row's variables are
        // seen, never those the test itself runs under.
        QProcessEnvironment environment;
        if (*c.qtPlatform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.qtPlatform));
        if (*c.waylandDisplay)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.waylandDisplay));
        if (*c.sessionType)
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromLatin1(c.sessionType));
        const PlatformChoice choice = PlatformChoice::forEnvironment(environment);
        SCOPED_TRACE(std::string(c.qtPlatform) + " / " + c.waylandDisplay + " / " + c.sessionType);
        EXPECT_EQ(choice.qtPlatform, QString::fromLatin1(c.chosen));
        EXPECT_EQ(choice.needsX11, c.needsX11);
        if (*c.note)
            EXPECT_TRUE(choice.note.contains(QString::fromLatin1(c.note))) << choice.note.toStdString();
        else
            EXPECT_TRUE(choice.note.isEmpty()) << choice.note.toStdString();
    }
}

TEST(PlatformChoiceTest, TheFakeServesOnlyOffscreenAndWhenAskedFor)
{
    using Kind = Platform::Kind;
    const struct {
        const char* qtPlatform;
        const char* requested;
        Kind kind;
    } cases[] = {
        {"xcb", "", Kind::x11},
        {"xcb:nograb", "", Kind::x11},
        {"xcb", "fake", Kind::fake},
        {"offscreen", "", Kind::fake},
        {"offscreen:configfile=/tmp/s.json", "", Kind::fake},
        {"wayland", "", Kind::unsupported},
        {"wayland", "x11", Kind::unsupported},
        {"wayland", "fake", Kind::fake},
        {"minimal", "", Kind::unsupported},
        {"xcbx", "", Kind::unsupported},
    };
    // "xcbx" coming out unsupported shows xcb is matched as a whole name or before a colon, not as
    // any prefix; asking for x11 does not rescue wayland either.
    for (const auto& c : cases)
        EXPECT_EQ(Platform::kindFor(QString::fromLatin1(c.qtPlatform), QString::fromLatin1(c.requested)), c.kind)
            << c.qtPlatform << " with SCRIVIO_PLATFORM=" << c.requested;
}

} // namespace
} // namespace scrivio
