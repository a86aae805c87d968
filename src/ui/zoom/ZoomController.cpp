/*
 * Turns the zoom on, off and between its two modes, and keeps each start apart from the others by
 * a generation count. start increments the count, builds a ZoomSession and registers a stop
 * callback on the receiver, then a zero-delay timer runs beginCapture, which wires the capture's
 * events to the main thread through onMain. The capture callbacks and the queued start task carry
 * the generation they were made for and do nothing once m_generation has moved on, which stop also
 * causes. tick reads the newest frame, drops one from another generation, and has the session
 * redraw, or restarts on another display when the pointer left the zoomed one.
 */
#include "ui/zoom/ZoomController.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "core/zoom/ZoomRules.h"
#include "platform/Platform.h"
#include "ui/cursor/CursorOverlayController.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/toast/Toast.h"
#include "ui/zoom/ZoomSession.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace scrivio {

namespace {

const QString kZoomSymbol = QStringLiteral("plus.magnifyingglass");

// Returns null when no current screen has this display ID, which beginCapture takes to mean the
// zoomed display has gone.
QScreen* screenWithID(quint32 displayID)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (Screens::displayID(screen) == displayID)
            return screen;
    return nullptr;
}

} // namespace

ZoomController& ZoomController::shared()
{
    // Lives until the process ends, like every feature controller.
    static ZoomController* instance = new ZoomController(Clock::system());
    return *instance;
}

ZoomController::ZoomController(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    // The running session's capture gets the new list of windows to leave out whenever the cursor
    // effects' windows change.
    connect(&CursorOverlayController::shared(), &CursorOverlayController::windowsChanged, this, [this] {
        if (m_session)
            m_session->updateExcluded();
    });
}

ZoomController::~ZoomController()
{
    // The callback is cleared before the session goes, so a stop reported afterwards calls nothing
    // that refers to this controller.
    m_receiver.setOnStop({});
    m_session.reset();
}

void ZoomController::toggle(bool fullScreen)
{
    // switchMode dereferences m_session without a check; start sets it together with m_active and
    // stop clears both.
    switch (ZoomRules::toggle(m_active, m_fullScreen, fullScreen)) {
    case ZoomRules::Toggle::stop:
        stop(false);
        return;
    case ZoomRules::Toggle::switchMode:
        m_fullScreen = fullScreen;
        m_session->configure(fullScreen);
        Toast::show(fullScreen ? QStringLiteral("Full-screen zoom") : QStringLiteral("Magnifier"), kZoomSymbol);
        // Redraws at once, so the new mode shows without waiting for the next pointer move or
        // frame.
        tick();
        return;
    case ZoomRules::Toggle::start:
        start(fullScreen, Screens::withMouse());
        return;
    }
}

void ZoomController::start(bool fullScreen, QScreen* screen)
{
    // A second start while one is on does nothing; restart stops first for that reason.
    if (m_active)
        return;
    ScreenGrabber& grabber = Platform::instance().capture();
    if (!grabber.isAvailable() || !grabber.canLeaveWindowsOut()) {
        // No system prompt to raise on X11: the toast says what the X server lacks.
        Log::info(QStringLiteral("zoom: the X server cannot capture the screen without our windows"));
        Toast::show(QStringLiteral("Zoom needs an X server that can capture the screen (24-bit, with Composite)"),
                    Toast::warningSymbol);
        return;
    }
    // A null screen means Screens::withMouse found none; m_active stays false, so a later toggle
    // tries a fresh start.
    if (!screen) {
        Toast::show(QStringLiteral("Zoom unavailable: check Screen Recording"), Toast::warningSymbol);
        return;
    }
    m_active = true;
    m_fullScreen = fullScreen;
    m_running = false;
    // The pre-increment gives this start a number no earlier start or stop used; every callback
    // below captures it.
    const quint64 generation = ++m_generation;
    // Drops a frame left from an earlier zoom before any tick can read it.
    m_receiver.clear();
    // Called on the capture thread, so the work hops to the main thread, where failed checks the
    // generation.
    m_receiver.setOnStop([this, generation](const QString& error) {
        onMain([this, generation, error] { failed(generation, QStringLiteral("zoom stream stopped: ") + error); });
    });
    m_session = std::make_unique<ZoomSession>(
        screen, fullScreen, m_clock,
        ZoomSession::Handlers{[this] { tick(); }, [this](double step) { adjustLevel(step); }});
    // Runs beginCapture on the next turn of the event loop, after the session has shown its
    // window; if a stop or another start comes first, the generation check there drops the task.
    QTimer::singleShot(0, this, [this, generation] { beginCapture(generation); });
    Toast::show(fullScreen ? QStringLiteral("Full-screen zoom  \u00B7  Ctrl+Alt + scroll")
                           : QStringLiteral("Magnifier  \u00B7  Ctrl+Alt + scroll to adjust"),
                kZoomSymbol);
}

void ZoomController::beginCapture(quint64 generation)
{
    if (generation != m_generation || !m_active || !m_session)
        return;
    // The display may have gone between start and this task; the zoom then stops silently and the
    // toast points to the permission instead.
    if (!screenWithID(m_session->displayID())) {
        stop(true);
        Toast::show(QStringLiteral("Zoom unavailable: check Screen Recording"), Toast::warningSymbol);
        return;
    }
    FrameCapture::Events events;
    // m_running turns true only for the start that is still current.
    events.started = [this, generation] {
        onMain([this, generation] {
            if (generation == m_generation && m_active)
                m_running = true;
        });
    };
    events.failedToStart = [this, generation](const QString& error) {
        onMain([this, generation, error] { failed(generation, QStringLiteral("zoom start error: ") + error); });
    };
    // Each stored frame asks for a redraw on the main thread, where tick reads it back from the
    // receiver.
    events.frameStored = [this, generation] {
        onMain([this, generation] {
            if (generation == m_generation && m_active)
                tick();
        });
    };
    m_session->startCapture(Platform::instance().capture(), m_receiver, generation, std::move(events));
}

void ZoomController::failed(quint64 generation, const QString& logLine)
{
    // A failure reported by an earlier start, or after a stop, is ignored.
    if (generation != m_generation || !m_active)
        return;
    Log::info(logLine);
    stop(true);
}

void ZoomController::stop(bool silently)
{
    if (!m_active)
        return;
    m_active = false;
    m_running = false;
    // After this increment every queued task and callback of the stopped zoom finds a different
    // generation and does nothing, and tick discards any frame still stored for it.
    ++m_generation;
    if (m_session) {
        // close ends the capture and the input subscription at once, so nothing new arrives while
        // deletion is deferred.
        m_session->close();
        // Possibly from within one of its own handlers: it goes once that has returned.
        m_session.release()->deleteLater();
    }
    m_receiver.clear();
    if (!silently)
        Toast::show(QStringLiteral("Zoom off"), QStringLiteral("minus.magnifyingglass"));
}

void ZoomController::screensChanged()
{
    if (m_active)
        restart();
}

void ZoomController::compositorChanged()
{
    if (m_active)
        restart();
}

void ZoomController::restart()
{
    // Held across the gap, so that the window system keeps the windows apart from one zoom to the next.
    const ScreenGrabber::Hold keep = Platform::instance().capture().hold();
    // The mode is read before stop resets state, and keep is released only when the function
    // returns, after start has taken the new session's own hold.
    const bool fullScreen = m_fullScreen;
    stop(true);
    // If start fails its checks here the zoom stays off, and start's own toast says why.
    start(fullScreen, Screens::withMouse());
}

void ZoomController::onMain(std::function<void()> work)
{
    // The QPointer is checked when the queued call runs, so work queued by a capture thread after
    // this controller is destroyed is dropped.
    const QPointer<ZoomController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, work = std::move(work)] {
            if (self)
                work();
        },
        Qt::QueuedConnection);
}

void ZoomController::refresh()
{
    if (m_session)
        m_session->scheduleTick();
}

void ZoomController::tick()
{
    if (!m_active || !m_session)
        return;
    const QPointF pointer = Platform::instance().windows().pointerLocation();
    const QRectF zoomed = m_session->frame();
    // Where no display holds the pointer (the dead corner beside displays of unequal height), the
    // display it falls back to may be the zoomed one: no restart then, or it would restart at every
    // frame.
    if (!Screens::firstContaining(std::span(&zoomed, 1), pointer) && QGuiApplication::screens().size() > 1) {
        // Example: the pointer moves from display A onto B, withMouse returns B, the IDs differ
        // and the zoom restarts on B; in the dead corner withMouse may return A, the IDs match and
        // the redraw goes on.
        if (QScreen* under = Screens::withMouse(); under && Screens::displayID(under) != m_session->displayID()) {
            // Returns at once: the session this tick started with is now deleted later and must
            // not redraw.
            restart();
            return;
        }
    }
    std::optional<FrameReceiver::Frame> frame = m_receiver.latest();
    // A frame from an earlier start can still be in the receiver; redraw then gets none and shows
    // the lens without new contents.
    if (frame && frame->generation != m_generation)
        frame.reset();
    m_session->redraw(pointer, frame);
}

void ZoomController::adjustLevel(double step)
{
    // Reads the stored level, lets ZoomRules apply the step within its bounds, stores the result
    // and redraws with it.
    Prefs::setDouble(Pref::zmLevel, ZoomRules::scrolledLevel(Prefs::doubleFor(Pref::zmLevel), step));
    tick();
}

} // namespace scrivio
