/*
 * Starts the real program under faults and checks that it survives them: five launches at once, a
 * settings file it cannot write, a full file system, a killed X server, a tray host that goes and
 * comes back, and a compositing manager killed and started again. Each test builds an App with
 * private folders, starts it and waits for the "launched v" log line. It then drives the program
 * through the support helpers and judges the result by its log, by the files it touched, or by
 * pixels read from the root window. startAnnotating only makes sense once that launch line has
 * been seen, since it sends the hotkey to a running instance.
 */
#include "E2eSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace scrivio::e2e {
namespace {

// Colours compared against root-window pixels: strokes drawn after the "p" key are expected in
// kRed, and the test's own windows are painted kBackdrop and later kGreen.
const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kBackdrop(0x30, 0x50, 0xA0);
const QColor kGreen(0x20, 0xA0, 0x40);

// The settings file the tests fill before start and inspect after stop, inside the App's private
// config folder.
QString settingsPath(const App& app)
{
    return app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf");
}

// The whole file, or an empty array when it cannot be opened, so a missing file compares equal
// only to empty contents.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Toggles annotation with the global hotkey and fails fatally unless the program takes the X input
// focus within 5 s; callers wrap it in ASSERT_NO_FATAL_FAILURE because an ASSERT in a void helper
// only returns from the helper.
void startAnnotating(App& app)
{
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(app); }, 5s)) << "the annotation session has the keyboard";
}

// All five share one environment and so race for the same instance; exactly one should stay up and
// log its launch, and every other should exit with code 0.
TEST(FaultsE2eTest, FiveLaunchesAtOnceLeaveOneProgram)
{
    App app; // its private folders, shared by the five
    std::array<std::unique_ptr<QProcess>, 5> launches;
    for (auto& launch : launches) {
        launch = std::make_unique<QProcess>();
        launch->setProcessEnvironment(app.environment());
        launch->setProgram(programPath());
    }
    // Started in a loop of their own, after all are set up, so the launches overlap as closely as
    // possible.
    for (auto& launch : launches)
        launch->start();
    const auto running = [&] {
        int count = 0;
        for (const auto& launch : launches)
            count += launch->state() != QProcess::NotRunning ? 1 : 0;
        return count;
    };
    // Output accumulates across polls because readAllStandardOutput drains the buffer, and
    // launched() is called again on each waitUntil round.
    QByteArray output[5];
    const auto launched = [&] {
        int count = 0;
        for (std::size_t i = 0; i < launches.size(); ++i) {
            output[i] += launches[i]->readAllStandardOutput();
            count += output[i].contains("[Quelvix] launched v") ? 1 : 0;
        }
        return count;
    };
    // running() counts every process not yet NotRunning, so the four that lose must have fully
    // exited before this holds.
    EXPECT_TRUE(waitUntil([&] { return running() == 1 && launched() == 1; }, 15s))
        << running() << " running, " << launched() << " launched";
    // Only the ended launches are checked: a crash would show as CrashExit, a refusal as a nonzero
    // code.
    for (const auto& launch : launches) {
        if (launch->state() != QProcess::NotRunning)
            continue;
        EXPECT_EQ(launch->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(launch->exitCode(), 0) << "each later launch handed over: "
                                         << launch->readAllStandardError().toStdString();
    }
    // For the survivor, a further launch must exit 0, and its URL must reach the running instance,
    // which logs that it has no action "last".
    for (auto& launch : launches) {
        if (launch->state() == QProcess::NotRunning)
            continue;
        // Still the one, and still taking what later launches bring.
        EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://last")}), 0);
        // Holds only output read after the handover, because earlier output was already drained
        // into output[].
        QByteArray later;
        EXPECT_TRUE(waitUntil([&] {
            later += launch->readAllStandardOutput();
            return later.contains("unknown url action: last");
        }));
        // SIGTERM, then up to 3 s for it to end before the QProcess is destroyed.
        launch->terminate();
        launch->waitForFinished(3000);
    }
}

TEST(FaultsE2eTest, ASettingsFileItCannotWriteStaysAsItWas)
{
    // 4 KB of bytes from a fixed seed, so every run writes the same unreadable file.
    QByteArray randomBytes(4096, '\0');
    QRandomGenerator generator(4711);
    for (char& byte : randomBytes)
        byte = static_cast<char>(generator.bounded(256));
    const QByteArray valid = "[General]\nmigratedFromNorbello=true\nannotateLineWeight=9\n";
    // Read and execute for everyone but no write bit; on the folder, execute keeps the file
    // reachable while new entries are refused.
    const auto noWrite = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // logged is the fragment expected in the one "settings: " log line for that case.
    const struct {
        const char* name;
        QByteArray contents;
        bool fileReadOnly;
        bool folderReadOnly;
        const char* logged;
    } cases[] = {
        {"random bytes", randomBytes, false, false, "is not a text file"},
        {"read-only file", valid, true, false, "is read-only"},
        {"folder without write permission", valid, false, true, "folder that is not writable"},
    };
    // A fresh App for each case, so each starts from its own private config folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        const QString path = settingsPath(app);
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        if (c.fileReadOnly)
            QFile::setPermissions(path, noWrite);
        if (c.folderReadOnly)
            QFile::setPermissions(folder, noWrite);
        // Taken after the permission changes, which do not touch the modification time, so any
        // later write would show as a newer time.
        const QDateTime modified = QFileInfo(path).lastModified();

        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v"))) << app.log().join(u'\n').toStdString();
        // A change: the line one step wider.
        ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
        typeKeys(QStringLiteral("bracketright"));
        EXPECT_TRUE(app.waitForLog(QStringLiteral("toast: Settings will not be saved until Scrivio.conf is "
                                                  "repaired or removed")))
            << app.log().join(u'\n').toStdString();
        // A second change and leaving annotation give the program more chances to write; the
        // checks below still expect one warning and an untouched file.
        typeKeys(QStringLiteral("bracketright"));
        typeKeys(QStringLiteral("ctrl+alt+a"));
        EXPECT_TRUE(waitUntil([&] { return !hasKeyboard(app); }));
        app.stop();
        EXPECT_TRUE(app.exitedCleanly());

        const QStringList lines = app.log();
        // Exactly one diagnostic line, and it must name this case's reason.
        EXPECT_EQ(lines.filter(QStringLiteral("settings: ")).size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("settings: ")).value(0).contains(QString::fromLatin1(c.logged)), true);
        EXPECT_EQ(lines.filter(QStringLiteral("toast: Settings will not be saved")).size(), 1) << "warned once";
        EXPECT_TRUE(readFile(path) == c.contents) << "neither truncated nor rewritten";
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        // Only the original file remains: no temporary, backup or lock file beside it, hidden ones
        // included.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Scrivio.conf")});
        // Gives the owner write access back in every case, so that the App's temporary home can be
        // deleted.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A small tmpfs, mounted for the test's life.
class SmallFileSystem {
public:
    // Creates the mount point and mounts a 64 KB tmpfs on it, waiting up to 5 s; mounted() is true
    // only for a normal exit with code 0, and error() keeps mount's standard error for the skip
    // message.
    explicit SmallFileSystem(const QString& path) : m_path(path)
    {
        QDir().mkpath(path);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path});
        m_mounted = mount.waitForFinished(5000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        m_error = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    // Unmounts only what it mounted itself.
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_error;
};

TEST(FaultsE2eTest, ScreenshotsOnAFullFileSystemFailAndLeaveNothing)
{
    App app;
    const QString shots = app.homeDir() + QStringLiteral("/shots");
    // Declared after app, so it is destroyed first and the tmpfs is unmounted before the App's
    // temporary home is removed.
    const SmallFileSystem small(shots);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (it needs root): " << small.error().toStdString();
    {
        // Every block taken; only empty files still fit.
        QFile filler(shots + QStringLiteral("/filler"));
        // Unbuffered, so every write reaches the file system and the loop sees the first short or
        // failed write.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Writes 4 KB blocks until one is not taken whole, which leaves the tmpfs full.
        while (filler.write(block) == block.size()) {
        }
    }
    {
        // Written before start so the program finds them at launch; the QSettings scope writes
        // them out when it ends. With the clipboard off, the folder is the only place a screenshot
        // can go.
        QSettings settings(settingsPath(app), QSettings::IniFormat);
        settings.setValue(QStringLiteral("screenshotFolder"), shots);
        settings.setValue(QStringLiteral("screenshotToClipboard"), false);
    }
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));

    // Ctrl+S saves a screenshot into the configured folder; with the tmpfs full the save must fail
    // and say so in a toast.
    typeKeys(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toast: Save failed: "), 10s)) << app.log().join(u'\n').toStdString();
    EXPECT_EQ(QDir(shots).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")})
        << "no partial file, no empty name";

    // With room again, the same folder takes the screenshot: the failure was the space.
    QFile::remove(shots + QStringLiteral("/filler"));
    typeKeys(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("toast: Screenshot saved: "), 10s))
        << app.log().join(u'\n').toStdString();
    // Exactly one file once filler is gone: the new screenshot.
    EXPECT_EQ(QDir(shots).entryList(QDir::Files | QDir::Hidden).size(), 1);
    app.stop();
}

TEST(FaultsE2eTest, TheXServerKilledEndsTheProgramCleanly)
{
    // A server of the test's own: the session's carries this test's connection too.
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1 lets Xvfb pick a free display and write its number and a newline to standard
    // output; -noreset keeps it from resetting when its last client leaves.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1280x720x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset")});
    ASSERT_TRUE(server.waitForStarted(5000));
    // Bytes accumulate until the newline ends the number; trimmed() drops that newline where the
    // number is used.
    QByteArray number;
    ASSERT_TRUE(waitUntil(
        [&] {
            number += server.readAllStandardOutput();
            return number.endsWith('\n');
        },
        10s))
        << "Xvfb names its display";

    // Core dumps allowed, into a folder that holds nothing else.
    rlimit cores{};
    // The soft core limit is raised to the hard limit only around start(), so the child inherits
    // it, and the test's own limit is restored right after.
    getrlimit(RLIMIT_CORE, &cores);
    const rlimit before = cores;
    cores.rlim_cur = cores.rlim_max;
    setrlimit(RLIMIT_CORE, &cores);
    App app;
    const QString workDir = app.homeDir() + QStringLiteral("/work");
    QDir().mkpath(workDir);
    app.setWorkingDirectory(workDir);
    QProcessEnvironment environment = app.environment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
    app.setEnvironment(environment);
    ASSERT_TRUE(app.start());
    setrlimit(RLIMIT_CORE, &before);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v"), 10s)) << app.log().join(u'\n').toStdString();
    // XDG_RUNTIME_DIR from the App's private environment plus the user id; the socket must exist
    // while the program runs and be gone after it exits.
    const QString socket =
        environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/scrivio-") + QString::number(getuid());
    ASSERT_TRUE(QFileInfo::exists(socket)) << socket.toStdString();

    // Timing starts just before the kill; the elapsed time is recorded as a test property and
    // printed, never asserted.
    QElapsedTimer sinceKill;
    sinceKill.start();
    server.kill();
    ASSERT_TRUE(waitUntil([&] { return !app.isRunning(); }, 5s)) << "the program ended";
    const qint64 took = sinceKill.elapsed();
    RecordProperty("exit_after_server_killed_ms", static_cast<int>(took));
    std::printf("exited %lld ms after the X server was killed\n", static_cast<long long>(took));
    EXPECT_TRUE(app.exitedNormally()) << "ended by exit, not by a signal";
    // Exit code 1 through a normal exit, with a log line that names the broken connection.
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_TRUE(app.hasLogged(QStringLiteral("the connection to the X server broke: exiting")))
        << app.log().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(socket)) << "the instance socket is gone";
    EXPECT_EQ(QDir(workDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << "no core";
    // Reaps the killed Xvfb before removing the files it left.
    server.waitForFinished(2000);
    // Killed outright, the server left its lock and socket behind.
    QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(QString::fromLatin1(number.trimmed())));
    QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(QString::fromLatin1(number.trimmed())));
}

TEST(FaultsE2eTest, TheTrayIconComesBackWithItsHost)
{
    const XServer x;
    // trayer on the top right edge, 200 pixels wide; this waits only for the process to start, not
    // for the tray to be ready.
    const auto startTrayer = [](QProcess& trayer) {
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                      QStringLiteral("--width"), QStringLiteral("200")});
        return trayer.waitForStarted(5000);
    };
    // The icon is a viewable window of ours inside the host's.
    const auto docked = [&](const App& app) {
        // A window of the program whose top level is some other window has been reparented, which
        // is how an icon sits inside the host's window.
        const QList<quint64> windows = visibleWindowsOf(app.pid());
        return std::any_of(windows.cbegin(), windows.cend(),
                           [&](quint64 window) { return x.topLevel(static_cast<xcb_window_t>(window)) != window; });
    };
    QProcess trayer;
    ASSERT_TRUE(startTrayer(trayer));
    // The host is ready once it owns the tray selection for screen 0; the App starts only after
    // that.
    ASSERT_TRUE(waitUntil([&] { return x.selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5s)) << "the tray host is up";
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    ASSERT_TRUE(waitUntil([&] { return docked(app); }, 10s)) << "the icon docks";

    trayer.kill();
    trayer.waitForFinished(2000);
    // After the kill the selection is released, and the icon must leave the dead host before a new
    // host starts.
    EXPECT_TRUE(waitUntil([&] { return !x.selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5s));
    EXPECT_TRUE(waitUntil([&] { return !docked(app); }, 5s));

    QProcess again;
    ASSERT_TRUE(startTrayer(again));
    // The same process, never restarted, must dock again with the new host.
    EXPECT_TRUE(waitUntil([&] { return docked(app); }, 10s)) << "the icon comes back";
    EXPECT_TRUE(app.isRunning());
    app.stop();
    again.terminate();
    again.waitForFinished(2000);
}

// The session runs without a compositing manager: this test starts its own, to kill it.
// Starts picom and waits until it owns the compositing manager's selection.
bool startPicom(QProcess& picom)
{
    // A connection of its own to poll selection ownership; it closes when the function returns.
    const XServer x;
    // The xrender backend without vsync; true only when picom started and owned _NET_WM_CM_S0
    // within 10 s.
    picom.start(QStringLiteral("picom"),
                {QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--no-vsync")});
    return picom.waitForStarted(5000) && waitUntil([&] { return x.selectionOwned("_NET_WM_CM_S0"); }, 10s);
}

TEST(FaultsE2eTest, ACompositorKilledAndStartedAgainLosesNoDrawingAndBlacksNothingOut)
{
    QProcess picom;
    ASSERT_TRUE(startPicom(picom)) << "picom runs";
    // The backdrop sits under the canvas, so (700,500) shows it through a translucent canvas and
    // would read black through a canvas drawn opaque.
    const auto work = showColourWindow({100, 100, 900, 700}, kBackdrop);
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    // The program must have seen the compositor at launch, or killing it would change nothing.
    ASSERT_TRUE(app.hasLogged(QStringLiteral("compositing manager running")));
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    // "p" then a drag from (300,300) to (500,300) draws a horizontal stroke; (400,300) is its
    // midpoint.
    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {500, 300});
    const QPoint stroke(400, 300);
    const QPoint below(700, 500); // the window under the canvas, away from the stroke
    ASSERT_TRUE(waitForPixel(stroke, kRed)) << std::hex << rootPixel(stroke);
    ASSERT_TRUE(waitForPixel(below, kBackdrop)) << std::hex << rootPixel(below);

    picom.kill();
    picom.waitForFinished(2000);
    // Once the program has noticed that the compositor is gone, the area under the canvas must
    // show the backdrop again within 5 s.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("compositing manager stopped"))) << app.log().join(u'\n').toStdString();
    EXPECT_TRUE(waitForPixel(below, kBackdrop, 5s)) << "the canvas is not black: " << std::hex << rootPixel(below);
    EXPECT_TRUE(waitForPixel(stroke, kRed)) << "the stroke stays";

    QProcess again;
    ASSERT_TRUE(startPicom(again));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("compositing manager started"))) << app.log().join(u'\n').toStdString();
    EXPECT_TRUE(waitForPixel(stroke, kRed)) << std::hex << rootPixel(stroke);
    // Translucent again rather than a still picture: a change below shows through.
    QPalette palette = work->palette();
    palette.setColor(QPalette::Window, kGreen);
    work->setPalette(palette);
    work->update();
    EXPECT_TRUE(waitForPixel(below, kGreen, 5s)) << std::hex << rootPixel(below);
    EXPECT_TRUE(isNear(rootPixel(stroke), kRed)) << "still over the window";
    app.stop();
    again.kill();
    again.waitForFinished(2000);
}

TEST(FaultsE2eTest, ACompositorKilledUnderTheCursorHighlightBlacksNothingOut)
{
    QProcess picom;
    ASSERT_TRUE(startPicom(picom)) << "picom runs";
    const auto work = showColourWindow({100, 100, 1200, 800}, kBackdrop);
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    // The pointer is placed first, so the highlight drawn at it covers (500,400); runAgain hands
    // the highlight URL to the running instance.
    moveMouse({500, 400});
    ASSERT_EQ(app.runAgain({QStringLiteral("scrivio://highlight")}), 0);
    const QPoint away(1000, 700); // on both displays' overlay, far from the pointer
    // Tolerance 8 catches any visible change at the pointer, while the far point must match the
    // backdrop within 2, so even a faint dark overlay fails.
    ASSERT_TRUE(waitUntil([] { return !isNear(rootPixel({500, 400}), kBackdrop, 8); })) << "the highlight shows";
    ASSERT_TRUE(isNear(rootPixel(away), kBackdrop, 2)) << std::hex << rootPixel(away);

    picom.kill();
    picom.waitForFinished(2000);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("compositing manager stopped")));
    // The full-display overlay would show its transparent pixels as black.
    EXPECT_TRUE(waitForPixel(away, kBackdrop, 5s, 2)) << "not black: " << std::hex << rootPixel(away);
    // (528,400), 28 pixels right of the pointer, must still differ from the backdrop after the
    // kill.
    EXPECT_TRUE(waitUntil([] { return !isNear(rootPixel({528, 400}), kBackdrop, 8); })) << "the ring shows";

    QProcess again;
    ASSERT_TRUE(startPicom(again));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("compositing manager started")));
    // With picom back, the far point must again be the backdrop within tolerance 2.
    EXPECT_TRUE(waitForPixel(away, kBackdrop, 5s, 2)) << std::hex << rootPixel(away);
    // Stopped while the compositor still runs; picom is killed only afterwards.
    app.stop();
    again.kill();
    again.waitForFinished(2000);
}

} // namespace
} // namespace scrivio::e2e
