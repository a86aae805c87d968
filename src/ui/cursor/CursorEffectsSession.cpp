/*
 * Draws the pointer highlight, spotlight and click bursts on one overlay window per screen, driven
 * by motion and button events from the platform input subscription. Motion is held to at most one
 * frame per kSlot through the single-shot slot timer, while button events and style changes draw
 * at once. Every redraw goes through tick: it feeds the tracker the pointer position and hands the
 * pointer to the view of the display holding it. It then runs a repeating animation timer while
 * bursts or fades last, and a single-shot rest timer for the tracker's next deadline.
 * rebuildWindows creates the windows; until it runs there is nothing to draw on.
 */
#include "ui/cursor/CursorEffectsSession.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "platform/Platform.h"
#include "ui/cursor/CursorOverlayView.h"
#include "ui/overlay/OverlayPanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cmath>

namespace scrivio {

namespace {

WindowSystem& windows()
{
    return Platform::instance().windows();
}

// Rounds up to whole milliseconds and never below 1, so a timer neither fires before the deadline
// nor with zero delay: 0.0042 s gives 5 ms, and zero or a negative span gives 1 ms.
std::chrono::milliseconds millisecondsUntil(double seconds)
{
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(std::ceil(seconds * 1000))));
}

CursorTracker::Button trackerButton(InputEvent::Button button)
{
    switch (button) {
    case InputEvent::Button::left:
        return CursorTracker::Button::left;
    case InputEvent::Button::right:
        return CursorTracker::Button::right;
    case InputEvent::Button::other:
        break;
    }
    return CursorTracker::Button::other;
}

// Only a right press shows as right; left and other buttons both show as a left press.
CursorOverlayView::Press pressOf(std::optional<CursorTracker::Button> pressed)
{
    if (!pressed)
        return CursorOverlayView::Press::none;
    return *pressed == CursorTracker::Button::right ? CursorOverlayView::Press::right : CursorOverlayView::Press::left;
}

} // namespace

CursorEffectsSession::CursorEffectsSession(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_tracker(clock.monotonic())
{
    m_slot.setSingleShot(true);
    m_slot.setTimerType(Qt::PreciseTimer);
    connect(&m_slot, &QTimer::timeout, this, &CursorEffectsSession::tick);
    m_animation.setTimerType(Qt::PreciseTimer);
    // Repeats every frame slot, but only while tick finds bursts or a fade running.
    m_animation.setInterval(millisecondsUntil(kSlot));
    connect(&m_animation, &QTimer::timeout, this, &CursorEffectsSession::tick);
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, &CursorEffectsSession::tick);

    m_input = Platform::instance().input().subscribe(InputEvent::Type::motion | InputEvent::Type::buttonDown |
                                                         InputEvent::Type::buttonUp,
                                                     [this](const InputEvent& event) { handle(event); });
    // Seeds the tracker with the current pointer so the first tick starts from a real position.
    m_tracker.moveTo(windows().pointerLocation(), clock.monotonic());
}

CursorEffectsSession::~CursorEffectsSession()
{
    dropWindows();
}

void CursorEffectsSession::dropWindows()
{
    for (const auto& [display, overlay] : m_overlays) {
        // Panels already deleted elsewhere are null through their guarded pointer and are skipped.
        if (!overlay.panel)
            continue;
        overlay.panel->hide();
        overlay.panel->deleteLater();
    }
    m_overlays.clear();
}

void CursorEffectsSession::rebuildWindows()
{
    dropWindows();
    const bool compositor = windows().hasCompositor();
    static bool loggedOpaque = false;
    // std::exchange makes this log once per process, however often the windows are rebuilt.
    if (!compositor && !std::exchange(loggedOpaque, true))
        Log::info(QStringLiteral("no compositing manager: the highlight and clicks show as opaque rings"));
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRectF frame = Screens::frame(screen);
        // Screen recordings and screen sharing show the effects: they are not left out of captures.
        auto* panel = new OverlayPanel(frame, Level::cursor, true);
        panel->setWindowTitle(QStringLiteral("Scrivio cursor effects"));
        auto* view = new CursorOverlayView(panel);
        view->setGeometry(QRect(QPoint(0, 0), frame.size().toSize()));
        view->setOpaque(!compositor);
        view->apply(m_style, m_highlight, m_spotlight);
        view->show();
        // Shaped to what it shows when nothing can be translucent, and shown only then.
        if (compositor)
            panel->show();
        m_overlays[Screens::displayID(screen)] = {panel, view};
    }
    // Draws at once so the new windows show the current pointer instead of staying blank until the
    // next event.
    tick();
}

void CursorEffectsSession::apply(bool highlight, bool spotlight)
{
    m_highlight = highlight;
    m_spotlight = spotlight;
    // The style is read again on each apply, so the current settings reach every view.
    m_style = CursorStyle::current();
    for (const auto& [display, overlay] : m_overlays)
        if (overlay.view)
            overlay.view->apply(m_style, highlight, spotlight);
    tick();
}

QList<quint64> CursorEffectsSession::windowNumbers() const
{
    QList<quint64> ids;
    for (const auto& [display, overlay] : m_overlays)
        if (overlay.panel && overlay.panel->windowHandle())
            ids.append(overlay.panel->winId());
    return ids;
}

std::optional<CursorEffectsSession::Located> CursorEffectsSession::locate(QPointF global)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (const QScreen* screen : screens)
        frames.append(Screens::frame(screen));
    // A point outside every screen gives no location, so no view draws a pointer.
    const std::optional<qsizetype> index = Screens::firstContaining(frames, global);
    if (!index)
        return std::nullopt;
    const QRectF& frame = frames[*index];
    return Located{Screens::displayID(screens[*index]), global - frame.topLeft()};
}

CursorOverlayView* CursorEffectsSession::viewOn(quint32 display) const
{
    const auto overlay = m_overlays.find(display);
    return overlay != m_overlays.end() ? overlay->second.view.data() : nullptr;
}

void CursorEffectsSession::handle(const InputEvent& event)
{
    switch (event.type) {
    case InputEvent::Type::motion:
        scheduleFrame();
        return;
    case InputEvent::Type::buttonDown: {
        m_tracker.press(trackerButton(event.button));
        // The click burst uses the pointer location now rather than a position from the event, and
        // shows only with the highlight on.
        if (m_highlight) {
            const QPointF at = windows().pointerLocation();
            if (const std::optional<Located> located = locate(at))
                if (CursorOverlayView* view = viewOn(located->display))
                    view->click(located->local, event.button == InputEvent::Button::right, m_clock.monotonic());
        }
        tick();
        return;
    }
    case InputEvent::Type::buttonUp:
        m_tracker.release();
        tick();
        return;
    default:
        return;
    }
}

void CursorEffectsSession::scheduleFrame()
{
    const double now = m_clock.monotonic();
    // With the last frame at t and motion at t plus half a slot, no frame is drawn now; the slot
    // timer is set for the remaining half slot.
    if (!m_lastFrame || now - *m_lastFrame >= kSlot) {
        tick();
        return;
    }
    // Further motion within the slot does not restart the timer, so it folds into the one pending
    // frame.
    if (!m_slot.isActive())
        m_slot.start(millisecondsUntil(*m_lastFrame + kSlot - now));
}

void CursorEffectsSession::tick()
{
    const double now = m_clock.monotonic();
    m_lastFrame = now;
    // This frame covers any pending slot frame, which is cancelled.
    m_slot.stop();
    WindowSystem& ws = windows();
    m_tracker.moveTo(ws.pointerLocation(), now);
    // A release that was never seen (another button's, or one lost to a grab) must not leave the
    // highlight pressed. Asked only while a button counts as held: it costs a round trip to the server.
    if (m_tracker.pressed() && !ws.isAnyButtonDown())
        m_tracker.release();

    const double opacity = m_tracker.highlightOpacity(m_style, now);
    const std::optional<Located> located = locate(m_tracker.location());
    bool bursting = false;
    for (const auto& [display, overlay] : m_overlays) {
        if (!overlay.view)
            continue;
        std::optional<CursorOverlayView::Pointer> pointer;
        // Only the display holding the pointer receives it; all others get none, so the highlight
        // leaves the previous screen.
        if (located && located->display == display)
            pointer = CursorOverlayView::Pointer{located->local, pressOf(m_tracker.pressed()), opacity};
        overlay.view->setPointer(pointer);
        // advance is called before the or, so every view advances even after one has reported a
        // burst.
        bursting = overlay.view->advance(now) || bursting;
        overlay.view->paintNow();
        if (!ws.hasCompositor() && overlay.panel) {
            const QRegion shape = overlay.view->opaqueShape();
            overlay.panel->setVisibleShape(shape);
            // Visibility changes only when it disagrees with the shape: hidden when nothing is
            // opaque, shown otherwise.
            if (overlay.panel->isVisible() == shape.isEmpty())
                overlay.panel->setVisible(!shape.isEmpty());
        }
    }

    if (bursting || m_tracker.isFading(now)) {
        if (!m_animation.isActive())
            m_animation.start();
    } else {
        m_animation.stop();
    }
    // One extra millisecond makes the rest timer fire just after the deadline, not just before it;
    // no rest timer runs with the highlight off.
    if (const std::optional<double> rest = m_tracker.restDeadline(m_style, now); rest && m_highlight)
        m_rest.start(millisecondsUntil(*rest - now + 0.001));
    else
        m_rest.stop();
}

} // namespace scrivio
