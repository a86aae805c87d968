#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

// End-to-end tests drive the real program on the X display they run on (scripts/xsession.sh starts
// one): each App gets a private home and XDG folders, its log is read from standard output, and it
// is stopped by PID when the test ends.
namespace scrivio::e2e {

using namespace std::chrono_literals;

class App {
public:
    explicit App(QStringList arguments = {});
    ~App();

    // Settings written before start, as a user would have left them.
    QString configDir() const { return m_home.path() + QStringLiteral("/config"); }
    QProcessEnvironment environment() const { return m_environment; }
    // For this and later launches: the private folders above, and what the test changed.
    void setEnvironment(const QProcessEnvironment& environment);

    // Where the program runs (a core dump would land there); the test's own by default.
    void setWorkingDirectory(const QString& directory) { m_process.setWorkingDirectory(directory); }
    QString homeDir() const { return m_home.path(); }

    bool start();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    // Sends SIGTERM and waits; kills the process when it does not end in time.
    void stop();
    // Ended on its own accord (exit code 0), rather than by a signal or a crash.
    bool exitedCleanly() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

    // Ended, whatever its status, rather than killed by a signal or crashed.
    bool exitedNormally() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return m_process.exitCode(); }

    // Waits until a log line ("[Quelvix] " stripped) contains the text; lines already seen count.
    bool waitForLog(const QString& text, std::chrono::milliseconds timeout = 5s);
    bool hasLogged(const QString& text);
    QStringList log();

    // Runs the program a second time with the same environment; its exit code, or -1.
    int runAgain(const QStringList& arguments, std::chrono::milliseconds timeout = 5s);

private:
    void readOutput();

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QStringList m_arguments;
    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
};

QString programPath();

// A run of the program to its end.
struct Finished {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QByteArray standardOutput;
    QByteArray standardError;
};
Finished runProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                    std::chrono::milliseconds timeout = 5s);

// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const QStringList& arguments);
// Pixels of the root window (device pixels, y down), read from the X server.
QImage grabRoot(const QRect& rect);
// Keeps processing events for a while (windows need the event loop to map and paint).
void spin(std::chrono::milliseconds duration);

// Processes events until the condition holds; false when the timeout passed first.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 3s);

// One pixel of the root window; black when it could not be read.
QRgb rootPixel(QPoint point);
// Every channel within the tolerance: the server and the compositor may round a colour.
bool isNear(QRgb pixel, const QColor& expected, int tolerance = 24);
// Polls the root window until the pixel is near the colour, or is no longer near it.
bool waitForPixel(QPoint point, const QColor& colour, std::chrono::milliseconds timeout = 3s, int tolerance = 24);
bool waitForPixelNot(QPoint point, const QColor& colour, std::chrono::milliseconds timeout = 3s);

// Standard output of a program run to its end; empty when it failed or did not finish in time.
QByteArray commandOutput(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout = 5s);

// The viewable top-level windows of a process, as X window ids; only those with exactly this name
// (WM_NAME) when one is given.
QList<quint64> visibleWindowsOf(qint64 pid, const QString& name = {});
// The X input focus is on one of the process's viewable windows.
bool hasKeyboard(const App& app);
// A window's rectangle in root coordinates (device pixels), or an empty one.
QRect windowGeometry(quint64 window);
// The rectangle of the process's viewable window with exactly this name (WM_NAME), when there is one.
std::optional<QRect> visibleWindowNamed(qint64 pid, const QString& name);

// xdotool key with a key sequence such as "ctrl+shift+z".
void typeKeys(const QString& keys);
// Presses or releases one physical key by its X keycode through XTEST, and nothing else: xdotool
// keydown Control_R also holds Control_L, which a real keyboard never does.
constexpr quint8 kRightCtrlKeycode = 105;
void pressKey(quint8 xKeycode);
void releaseKey(quint8 xKeycode);
// Moves the pointer as a mouse does, through XTEST: xdotool mousemove warps it, which no input
// device reports.
void moveMouse(QPoint point);
void movePointer(QPoint point);
// A press, eight moves and a release with the first button, holding the key (e.g. "shift") meanwhile.
void dragPointer(QPoint from, QPoint to, const QString& heldKey = {});

// How often the process's main thread (with allThreads, each of its threads) slept and was woken:
// voluntary context switches. Being preempted on a busy machine is no wake-up.
qint64 wakeUpsOf(qint64 pid, bool allThreads = false);

// Whether the X server keeps the contents of top-level windows apart (some client redirects them
// through the Composite extension), tried on a small window of its own.
bool desktopIsRedirected();

// A managed, plain window of one colour that the test shows, activates and keeps until it goes.
std::unique_ptr<QWidget> showColourWindow(const QRect& geometry, const QColor& colour);

// The X server as another client sees it, through a connection of the test's own.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Children of the root, bottom to top.
    std::vector<xcb_window_t> stacking() const;
    // The root's child that holds the window: for a managed window, its frame.
    xcb_window_t topLevel(xcb_window_t window) const;
    // The position of the window's top level among the root's children; -1 when it is not there.
    int stackIndex(xcb_window_t window) const;
    // An override-redirect window of another client, mapped on top of everything: a menu or a
    // notification of another program, or, covering a whole display, a screen locker.
    xcb_window_t mapForeignWindow(const QRect& rect, quint32 rgb);
    void raise(xcb_window_t window);
    // In root coordinates (device pixels).
    QRect geometry(xcb_window_t window) const;
    bool isViewable(xcb_window_t window) const;
    std::optional<quint32> cardinal(xcb_window_t window, const char* name) const;
    // Some client owns the selection (a tray host owns _NET_SYSTEM_TRAY_S0).
    bool selectionOwned(const char* name) const;

    // From now on, counts the times the window is moved, resized or restacked.
    void countConfigures(xcb_window_t window);
    int configures();

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_counted = 0;
    int m_configures = 0;
};

} // namespace scrivio::e2e
