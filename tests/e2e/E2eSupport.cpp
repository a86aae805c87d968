/*
 * Helpers for the end-to-end tests: they start the program under test in a private home, read its
 * prefixed log lines, inject input through XTEST and xdotool, read root-window pixels, inspect X
 * windows and properties, and count a process's wake-ups from /proc. App owns one QProcess, the
 * environment it was given, a buffer of unfinished stdout and the log lines parsed so far;
 * runAgain starts further instances with that same environment. XServer keeps one X connection
 * open for its lifetime and remembers one window whose ConfigureNotify events it counts. The
 * polling helpers keep the Qt event loop turning while they wait, so the tests' own windows keep
 * repainting.
 */
#include "E2eSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <xcb/composite.h>
#include <xcb/xcb.h>
#include <xcb/xcb_image.h>
#include <xcb/xtest.h>

namespace scrivio::e2e {

QString programPath()
{
    return QStringLiteral(SCRIVIO_PROGRAM);
}

// Builds a home with config, data, cache and runtime subdirectories and points HOME and the XDG
// variables at them, so settings and runtime files of every instance land there; nothing is
// started until start().
App::App(QStringList arguments) : m_arguments(std::move(arguments))
{
    m_environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_home.path();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    // The XDG base-directory rules expect the runtime directory to be accessible only by its
    // owner.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_environment.insert(QStringLiteral("HOME"), home);
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    m_environment.insert(QStringLiteral("QUELVIX_STDOUT"), QString());
    // Forcing xcb and dropping WAYLAND_DISPLAY keeps the program on the same X display that the
    // pixel grabs read.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_process.setProcessEnvironment(m_environment);
    // Keeping stderr apart means readOutput parses stdout alone.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProgram(programPath());
    m_process.setArguments(m_arguments);
}

App::~App()
{
    stop();
}

// Replaces the whole environment, including the HOME and XDG entries set in the constructor; it
// affects later start() and runAgain() calls.
void App::setEnvironment(const QProcessEnvironment& environment)
{
    m_environment = environment;
    m_process.setProcessEnvironment(m_environment);
}

// Returns once the process has started, or false after 5 s; it does not wait for the program to be
// ready, which is why the tests follow with waitForLog.
bool App::start()
{
    m_process.start();
    return m_process.waitForStarted(5000);
}

// Asks politely first, then kills after 3 s; returns at once when nothing runs, so the destructor
// does nothing more after an explicit stop.
void App::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

// Appends the stdout that has arrived to m_partial and splits off complete lines; a line without
// its newline stays buffered until the rest comes. Only lines with the "[Quelvix] " prefix are
// kept, minus its 10 characters, so "[Quelvix] launched v" is stored as "launched v"; all other
// lines are dropped.
void App::readOutput()
{
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
        if (line.startsWith(QStringLiteral("[Quelvix] ")))
            m_lines << line.mid(10);
    }
}

QStringList App::log()
{
    readOutput();
    return m_lines;
}

// A substring match against any stored line, so "launched v" matches whatever follows it.
bool App::hasLogged(const QString& text)
{
    readOutput();
    for (const QString& line : std::as_const(m_lines))
        if (line.contains(text))
            return true;
    return false;
}

// Each round pumps events for up to 20 ms and then waits up to 20 ms for output; the check after
// the deadline catches output that arrived during the last wait.
bool App::waitForLog(const QString& text, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        if (hasLogged(text))
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_process.waitForReadyRead(20);
    }
    return hasLogged(text);
}

// The second instance shares this App's environment, hence its config and runtime directories.
int App::runAgain(const QStringList& arguments, std::chrono::milliseconds timeout)
{
    return runProgram(arguments, m_environment, timeout).exitCode;
}

// On timeout the process is killed and an empty Finished comes back; the exit code is copied only
// for a normal exit, so a crash leaves Finished's default.
Finished runProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                    std::chrono::milliseconds timeout)
{
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(programPath(), arguments);
    Finished finished;
    if (!run.waitForFinished(static_cast<int>(timeout.count()))) {
        run.kill();
        run.waitForFinished(1000);
        return finished;
    }
    finished.standardOutput = run.readAllStandardOutput();
    finished.standardError = run.readAllStandardError();
    if (run.exitStatus() == QProcess::NormalExit)
        finished.exitCode = run.exitCode();
    return finished;
}

// True only when xdotool exits normally with status 0 within 5 s.
bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Opens a connection per call and reads the rectangle from the root of the display's default
// screen with every plane. Only depth-24 replies are accepted, read as 4 bytes per pixel; the copy
// is needed because the QImage wraps the reply's buffer, which is freed on return. Any failure
// gives a null image.
QImage grabRoot(const QRect& rect)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                            xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    // Steps the iterator to the screen number that xcb_connect reported for the display.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    xcb_get_image_cookie_t cookie = xcb_get_image(
        connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(rect.x()),
        static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), free);
    if (!reply || reply->depth != 24)
        return {};
    const uint8_t* data = xcb_get_image_data(reply.get());
    QImage image(data, rect.width(), rect.height(), rect.width() * 4, QImage::Format_RGB32);
    return image.copy();
}

// Unlike a sleep, this keeps delivering Qt events, so the test's own windows stay painted.
void spin(std::chrono::milliseconds duration)
{
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Checks, pumps events for up to 10 ms, sleeps 20 ms, and repeats; one last check after the
// deadline lets a condition that became true at expiry count.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(20);
    }
    return condition();
}

// A failed grab reads as black.
QRgb rootPixel(QPoint point)
{
    const QImage image = grabRoot(QRect(point, QSize(1, 1)));
    return image.isNull() ? qRgb(0, 0, 0) : image.pixel(0, 0);
}

// Each channel is compared on its own and alpha is ignored: pixel 0x8A8080 against grey 0x808080
// with tolerance 2 fails on red (difference 10).
bool isNear(QRgb pixel, const QColor& expected, int tolerance)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

bool waitForPixel(QPoint point, const QColor& colour, std::chrono::milliseconds timeout, int tolerance)
{
    return waitUntil([&] { return isNear(rootPixel(point), colour, tolerance); }, timeout);
}

// Uses the tolerance that isNear declares by default.
bool waitForPixelNot(QPoint point, const QColor& colour, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return !isNear(rootPixel(point), colour); }, timeout);
}

// Returns stdout only; a timeout, a crash or a non-zero exit gives an empty array.
QByteArray commandOutput(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// xdotool treats --name as a pattern, so the name is escaped and anchored to match the whole title
// exactly; an empty name lists every visible window of the pid. Lines that don't parse as numbers
// are skipped.
QList<quint64> visibleWindowsOf(qint64 pid, const QString& name)
{
    QStringList arguments = {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"), QString::number(pid)};
    if (!name.isEmpty())
        arguments << QStringLiteral("--name") << QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
    QList<quint64> windows;
    for (const QByteArray& line : commandOutput(QStringLiteral("xdotool"), arguments).split('\n')) {
        bool ok = false;
        const quint64 id = line.trimmed().toULongLong(&ok);
        if (ok)
            windows.append(id);
    }
    return windows;
}

// Parses xwininfo's absolute position and size; a field that isn't found becomes 0, and negative
// positions are kept.
QRect windowGeometry(quint64 window)
{
    const QString info =
        QString::fromUtf8(commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
    auto field = [&info](const char* name) {
        const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch match = pattern.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

// True when the focused window's id is one of the app's visible windows.
bool hasKeyboard(const App& app)
{
    const QByteArray focus = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return visibleWindowsOf(app.pid()).contains(focus.trimmed().toULongLong());
}

// Only the first matching window's geometry is returned.
std::optional<QRect> visibleWindowNamed(qint64 pid, const QString& name)
{
    const QList<quint64> windows = visibleWindowsOf(pid, name);
    return windows.isEmpty() ? std::nullopt : std::optional(windowGeometry(windows.first()));
}

namespace {

// Each event gets its own connection. The root is passed only for motion, which makes XTEST place
// the pointer at absolute root coordinates; key events carry no window.
void fakeInput(quint8 type, quint8 detail, QPoint at = {})
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                            xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screen.rem; ++i)
        xcb_screen_next(&screen);
    const xcb_window_t root = type == XCB_MOTION_NOTIFY && screen.rem ? screen.data->root : XCB_NONE;
    xcb_test_fake_input(connection.get(), type, detail, XCB_CURRENT_TIME, root, static_cast<int16_t>(at.x()),
                        static_cast<int16_t>(at.y()), 0);
    // A request with a reply flushes the buffered fake input and waits for the server, so the
    // event is processed before the connection closes.
    std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
}

void fakeKey(quint8 xKeycode, bool press)
{
    fakeInput(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, xKeycode);
}

} // namespace

void pressKey(quint8 xKeycode)
{
    fakeKey(xKeycode, true);
}

void releaseKey(quint8 xKeycode)
{
    fakeKey(xKeycode, false);
}

// Absolute move through XTEST, without starting xdotool.
void moveMouse(QPoint point)
{
    fakeInput(XCB_MOTION_NOTIFY, 0, point);
}

void typeKeys(const QString& keys)
{
    xdotool({QStringLiteral("key"), keys});
}

// The same move through xdotool.
void movePointer(QPoint point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

// Holds the optional key around the drag and moves in eight equal steps: from (0,0) to (80,40) the
// pointer passes (10,5), (20,10), and so on up to (80,40), with button 1 down.
void dragPointer(QPoint from, QPoint to, const QString& heldKey)
{
    if (!heldKey.isEmpty())
        xdotool({QStringLiteral("keydown"), heldKey});
    movePointer(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 8; ++i)
        movePointer(from + (to - from) * i / 8);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (!heldKey.isEmpty())
        xdotool({QStringLiteral("keyup"), heldKey});
}

// The caller owns the widget, and destroying it removes the backdrop; it is activated with --sync
// only if it was exposed in time.
std::unique_ptr<QWidget> showColourWindow(const QRect& geometry, const QColor& colour)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("colour ") + colour.name());
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setGeometry(geometry);
    window->show();
    if (QTest::qWaitForWindowExposed(window.get()))
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    return window;
}

// Finds out whether a compositor redirects windows: it maps an 8×8 window and asks to name its
// pixmap, which succeeds only for a redirected window. The version query announces the Composite
// version before the extension's requests are used.
bool desktopIsRedirected()
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                            xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    free(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    // Naming a window's pixmap works only for a redirected window that is shown.
    const xcb_window_t window = xcb_generate_id(c);
    // Override-redirect, so no window manager frames or delays the probe window.
    const uint32_t values[] = {1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, it.data->root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      it.data->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The checked request waits for the server's answer, so the error reflects this window.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    const bool redirected = error == nullptr;
    free(error);
    if (redirected)
        xcb_free_pixmap(c, pixmap);
    xcb_destroy_window(c, window);
    // A round trip makes the destroy reach the server before the connection closes.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return redirected;
}

// Uses the first screen's root, whatever screen the display names.
XServer::XServer() : m_connection(xcb_connect(nullptr, nullptr))
{
    if (!xcb_connection_has_error(m_connection))
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XServer::~XServer()
{
    xcb_disconnect(m_connection);
}

// The root's children, which the X protocol lists in stacking order from bottom to top; empty if
// the query fails.
std::vector<xcb_window_t> XServer::stacking() const
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// Climbs parents until the next one is the root and returns that direct child, which is the entry
// stacking() lists; a window inside a frame returns the frame. A failed query, such as for a
// destroyed window, gives XCB_WINDOW_NONE.
xcb_window_t XServer::topLevel(xcb_window_t window) const
{
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
}

// A higher index is higher in the stack; -1 when the top-level isn't found.
int XServer::stackIndex(xcb_window_t window) const
{
    const std::vector<xcb_window_t> order = stacking();
    const auto found = std::find(order.begin(), order.end(), topLevel(window));
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

// A window outside the app, with rgb as its background pixel and override-redirect so no window
// manager frames it; the value order follows the mask bits, background before override-redirect.
xcb_window_t XServer::mapForeignWindow(const QRect& rect, quint32 rgb)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const uint32_t values[] = {rgb, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, static_cast<int16_t>(rect.x()),
                      static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                      static_cast<uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
    return window;
}

// Puts the window above all its siblings; flushed, with no round trip.
void XServer::raise(xcb_window_t window)
{
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
}

// The size comes from the geometry reply, while the position is translated into root coordinates,
// because that reply's position is relative to the parent; either query failing gives an empty
// rect.
QRect XServer::geometry(xcb_window_t window) const
{
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> t(
        xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0),
                                        nullptr),
        free);
    if (!g || !t)
        return {};
    return {t->dst_x, t->dst_y, g->width, g->height};
}

bool XServer::isViewable(xcb_window_t window) const
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> a(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr), free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Interning with only_if_exists at 0 creates the atom if needed; with no owner the answer is
// false.
bool XServer::selectionOwned(const char* name) const
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, qstrlen(name), name), nullptr), free);
    if (!atom)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr), free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// only_if_exists is 1 here, so an unknown name returns nullopt without creating an atom. One
// 32-bit CARDINAL is read; a property of another type or format yields no 4-byte value and so
// nullopt.
std::optional<quint32> XServer::cardinal(xcb_window_t window, const char* name) const
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, qstrlen(name), name), nullptr), free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> p(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        free);
    if (!p || xcb_get_property_value_length(p.get()) != 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(p.get()));
}

// Resets the count and selects StructureNotify on the window; call it before the changes to be
// counted, then read them with configures().
void XServer::countConfigures(xcb_window_t window)
{
    m_counted = window;
    m_configures = 0;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

int XServer::configures()
{
    // Masking off the top bit counts sent events too; every other queued event is discarded.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == m_counted)
            ++m_configures;
        free(event);
    }
    return m_configures;
}

// Sums voluntary context switches, each a time a thread blocked and later ran again. With
// allThreads, every task's status is read; a file that can't be opened, such as for a thread that
// has just ended, is skipped.
qint64 wakeUpsOf(qint64 pid, bool allThreads)
{
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    QStringList statusFiles{process + QStringLiteral("/status")};
    if (allThreads) {
        statusFiles.clear();
        const QString tasks = process + QStringLiteral("/task");
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            statusFiles.append(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
    }
    qint64 total = 0;
    for (const QString& path : statusFiles) {
        QFile status(path);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        // A line such as "voluntary_ctxt_switches:\t42" adds 42.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

} // namespace scrivio::e2e
