/*
 * End-to-end tests of the app process itself: single-instance hand-over of URLs and action words
 * from later launches, help and usage errors, failure without an X server, running on XWayland,
 * global shortcuts, settings written at SIGTERM, hotkey clashes and the tray icon. Most tests
 * start one App, wait for its "launched v" line, and then launch the program again through
 * runAgain or runProgram, judging the outcome from the running instance's log. A log line produced
 * by a later hand-over serves as proof that every earlier hand-over has been handled.
 */
#include "E2eSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

TEST(AppE2eTest, LaunchesOnceAndTakesUrlsFromLaterLaunches)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v"))) << app.log().join(u'\n').toStdString();

    // An unknown action under the app's own scheme is logged as unknown, and the later launch
    // still exits 0.
    EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://bogus")}), 0);
    EXPECT_TRUE(app.waitForLog(QStringLiteral("unknown url action: bogus")));

    // A foreign scheme is handed over but ignored; "scrivio:timer" and "scrivio:/timer/" both name
    // the timer, so the timer runs twice.
    EXPECT_EQ(app.runAgain({QStringLiteral("other://timer")}), 0);
    EXPECT_EQ(app.runAgain({QStringLiteral("scrivio:timer"), QStringLiteral("scrivio:/timer/")}), 0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action timer")));
    // A later URL's line: everything handed over before it has been handled.
    EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://last")}), 0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("unknown url action: last")));
    const QStringList lines = app.log();
    // Two URL lines and two timer runs, one for each form of the timer URL.
    EXPECT_EQ(lines.count(QStringLiteral("url action: timer")), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("action timer")), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("other")).size(), 0) << "a foreign scheme does nothing";
    EXPECT_TRUE(app.isRunning());
}

TEST(AppE2eTest, SettingsWrittenJustBeforeSigtermAreKept)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    // Waiting for the keyboard makes sure the bracket keys reach the canvas.
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(app); }));
    // Three steps wider than the default 4, then the whiteboard: once it shows, the keys before it arrived.
    for (int step = 0; step < 3; ++step)
        typeKeys(QStringLiteral("bracketright"));
    typeKeys(QStringLiteral("w"));
    ASSERT_TRUE(waitForPixel({1500, 900}, Qt::white));

    // stop sends SIGTERM right after the last keys, so the settings must be written on the way
    // out.
    app.stop();
    EXPECT_TRUE(app.exitedCleanly()) << "SIGTERM ends the event loop instead of the process";
    const QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
    // 4 plus three steps gives 7.
    EXPECT_EQ(settings.value(QStringLiteral("annotateLineWeight")).toDouble(), 7);
}

TEST(AppE2eTest, ALaterLaunchHandsOverWithoutTouchingTheDisplay)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));

    // It hands over before it would make an application object, which needs a display.
    QProcessEnvironment noDisplay = app.environment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    // runProgram launches a separate process with the given environment and returns its exit code
    // and output.
    const Finished later = runProgram({QStringLiteral("scrivio://from-afar")}, noDisplay);
    EXPECT_EQ(later.exitCode, 0) << later.standardError.toStdString();
    EXPECT_TRUE(app.waitForLog(QStringLiteral("unknown url action: from-afar")));
    EXPECT_TRUE(app.isRunning());
}

TEST(AppE2eTest, HelpVersionAndMistakesNeedNoDisplay)
{
    // Each case gives the arguments, the exit code and a part of each stream; an empty part
    // matches any output.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* output; // a part of standard output
        const char* error;  // a part of standard error
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "--render-previews DIR", ""},
        {{QStringLiteral("-h")}, 0, "zoomFullScreen", ""},
        {{QStringLiteral("--version")}, 0, "Scrivio " SCRIVIO_VERSION, ""},
        {{QStringLiteral("--frobnicate")}, 2, "", "Unknown option 'frobnicate'"},
        {{QStringLiteral("frobnicate")}, 2, "", "Usage: scrivio"},
        {{QStringLiteral("annotate"), QStringLiteral("--ui-test")}, 2, "", "Missing value"},
    };
    App app;
    QProcessEnvironment noDisplay = app.environment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    // Both variables go, so nothing in the environment names a display or a platform plugin.
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Finished run = runProgram(c.arguments, noDisplay);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.contains(c.output)) << run.standardOutput.toStdString();
        EXPECT_TRUE(run.standardError.contains(c.error)) << run.standardError.toStdString();
        // Standard output is empty exactly when the exit code is not 0.
        EXPECT_EQ(run.standardOutput.isEmpty(), c.exitCode != 0) << "help goes to standard output, mistakes do not";
    }
}

TEST(AppE2eTest, AnActionWordIsItsUrlAndMisuseHandsNothingOver)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));

    // Unknown options, unknown words and extra arguments after a word all exit 2 without a
    // hand-over.
    EXPECT_EQ(app.runAgain({QStringLiteral("--frobnicate")}), 2);
    EXPECT_EQ(app.runAgain({QStringLiteral("frobnicate")}), 2);
    EXPECT_EQ(app.runAgain({QStringLiteral("timer"), QStringLiteral("nothing")}), 2);
    // A bare action word is handed over like its URL.
    EXPECT_EQ(app.runAgain({QStringLiteral("timer")}), 0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("url action: timer"))) << app.log().join(u'\n').toStdString();
    // Everything before the word's hand-over has arrived by now: the misuse brought nothing.
    const QStringList lines = app.log();
    // Only the one hand-over of "timer" produced a line with "url" in it.
    EXPECT_EQ(lines.filter(QStringLiteral("url")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("frobnicate")).size(), 0);
    EXPECT_TRUE(app.isRunning());
}

TEST(AppE2eTest, WithoutAnXServerSaysWhatIsMissingAndFails)
{
    const struct {
        // Each case names the DISPLAY and WAYLAND_DISPLAY to set, null meaning unset, and a part
        // of the message expected on standard error.
        const char* display;        // null: unset
        const char* waylandDisplay; // null: unset
        const char* said;
    } cases[] = {
        {nullptr, nullptr, "DISPLAY is not set"},
        {nullptr, "wayland-scrivio-e2e", "XWayland"},
        {":4711", nullptr, "no X server answers at DISPLAY=:4711"},
        {"no display", nullptr, "DISPLAY=no display does not name a display"},
    };
    App app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // Each case starts from the app's environment, without a platform plugin and without
        // DISPLAY, before its own values go in.
        QProcessEnvironment environment = app.environment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        if (c.waylandDisplay)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.waylandDisplay));
        // A plain launch with no arguments; every case must exit 1.
        const Finished run = runProgram({}, environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(c.said)) << run.standardError.toStdString();
    }
}

TEST(AppE2eTest, OnAWaylandSessionRunsThroughXWaylandAndItsShortcutsFire)
{
    App app;
    QProcessEnvironment wayland = app.environment();
    wayland.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // With a Wayland session named but DISPLAY kept, the app must log that it runs on xcb through
    // XWayland.
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-scrivio-e2e"));
    wayland.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    app.setEnvironment(wayland);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v"))) << app.log().join(u'\n').toStdString();
    EXPECT_TRUE(app.hasLogged(QStringLiteral("Wayland session: running on xcb through XWayland")));

    typeKeys(QStringLiteral("ctrl+alt+a"));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("action annotate"))) << "the shortcut was grabbed on the X server";
    EXPECT_TRUE(waitUntil([&] { return !visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }))
        << "and the canvas shows on it";
    // The same shortcut ends the session, and the canvas must go.
    typeKeys(QStringLiteral("ctrl+alt+a"));
    EXPECT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
}

TEST(AppE2eTest, GlobalShortcutReachesUsAndNotTheFocusedWindow)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("focus target"));
    field.resize(300, 40);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(field.winId())});
    ASSERT_TRUE(waitUntil([&] { return field.hasFocus(); }));
    // x goes into the field first, so the field has text to compare later.
    xdotool({QStringLiteral("type"), QStringLiteral("x")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(app.waitForLog(QStringLiteral("action annotate")));
    // The annotation session takes the keyboard: end it, then type once more into the field, whose
    // letter is the sign that every key before it was delivered.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    ASSERT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(field.winId())});
    xdotool({QStringLiteral("type"), QStringLiteral("y")});
    // y arriving shows every key sent before it has been delivered, so "xy" proves no key of the
    // shortcut reached the field.
    ASSERT_TRUE(waitUntil([&] { return field.text().endsWith(u'y'); }));
    EXPECT_EQ(field.text(), QStringLiteral("xy")) << "the window in front must not see the shortcut";
}

TEST(AppE2eTest, OneCombinationForTwoActionsFailsOnlyTheLaterOne)
{
    App app;
    {
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        // The timer's hotkey is stored as the same combination annotate uses, before the app
        // starts.
        settings.setValue(QStringLiteral("hotkey.timer"), QByteArray(R"({"keyCode":0,"modifiers":6144})"));
    }
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    // Only the timer, the later of the two, fails to register; annotate keeps the combination and
    // fires.
    EXPECT_TRUE(app.hasLogged(QStringLiteral(R"(hotkeys failed: ["timer"])"))) << app.log().join(u'\n').toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(app.waitForLog(QStringLiteral("action annotate")));
    EXPECT_FALSE(app.hasLogged(QStringLiteral("action timer")));
}

// The ids of the viewable windows the process owns (_NET_WM_PID).
QStringList windowsOf(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished(5000);
    return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(AppE2eTest, TrayIconOpensTheMenu)
{
    QProcess trayer;
    // trayer provides a system tray so the app can embed its icon.
    trayer.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                            QStringLiteral("right"), QStringLiteral("--widthtype"),
                                            QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("200")});
    ASSERT_TRUE(trayer.waitForStarted(5000));
    const XServer server;
    // Owning the _NET_SYSTEM_TRAY_S0 selection is the sign that a tray is ready on screen 0.
    ASSERT_TRUE(waitUntil([&] { return server.selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5s)) << "the tray host is up";

    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    QStringList icons;
    // Up to 50 tries 100 ms apart, about 5 s, until the icon's window is visible.
    for (int i = 0; i < 50 && icons.isEmpty(); ++i) {
        spin(100ms);
        icons = windowsOf(app.pid());
    }
    ASSERT_EQ(icons.size(), 1) << "the tray icon is our one visible window";

    // The click lands 8 pixels in from the icon window's corner.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icons[0], QStringLiteral("8"),
             QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("1")});
    QStringList shown;
    for (int i = 0; i < 50 && shown.size() < 2; ++i) {
        spin(100ms);
        shown = windowsOf(app.pid());
    }
    // The icon and the open menu make two visible windows.
    EXPECT_EQ(shown.size(), 2) << "a click on the icon opens the menu";
    // Escape closes the menu before the tray host goes.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    trayer.terminate();
    trayer.waitForFinished(2000);
}

} // namespace
} // namespace scrivio::e2e
