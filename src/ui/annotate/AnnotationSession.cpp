/*
 * Runs one annotation session: the constructor records the previously active foreign window,
 * builds an overlay panel with a canvas view on every screen, gives the keyboard to the canvas
 * under the pointer, and starts a 33 ms poll and an application-wide Esc filter. Panels and views
 * are kept in two maps keyed by display id, which rebuildCanvases refills after a display change
 * and carries each display's items across. Each poll reads the interactive-mode preference and the
 * held keys to switch pass-through, then lets the toolbar collapse for the pointer. Windows are
 * hidden at once but deleted at the next event-loop turn.
 */
#include "ui/annotate/AnnotationSession.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "platform/Platform.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/CanvasView.h"
#include "ui/annotate/ToolbarWindows.h"
#include "ui/capture/ScreenCapture.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/toast/Toast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace scrivio {

namespace {

// The interactive key "fn" never reaches X11; the Right Ctrl key stands in for it.
constexpr quint32 kRightControl = 62;
// Either Option key counts when the interactive key is Option; pollModifiers matches these codes
// against the keys reported down.
constexpr quint32 kLeftOption = 58;
constexpr quint32 kRightOption = 61;

constexpr double kToastSeconds = 1.4;

// Closes an open drawer on Esc before anything else sees the key.
class EscapeMonitor final : public QObject {
public:
    EscapeMonitor(AnnotateState& state, QObject* parent) : QObject(parent), m_state(state) {}

protected:
    // Installed on the whole application, so it sees key presses before the focused widget.
    // Returning true swallows Esc only while a drawer is open; with no drawer, the key still
    // reaches the canvas or text field.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            m_state.drawer()) {
            m_state.setDrawer(std::nullopt);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AnnotateState& m_state;
};

// Compares a window-system id with the native id of every Qt window of this process, which
// separates the session's own windows from another application's.
bool isOurWindow(quint64 id)
{
    const QList<QWindow*> windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [id](const QWindow* w) { return w->winId() == id; });
}

WindowSystem& windows()
{
    return Platform::instance().windows();
}

} // namespace

AnnotationSession::AnnotationSession(AnnotateController& controller, const Clock& clock,
                                     const std::map<quint32, ItemList>& kept)
    : m_captureHold(Platform::instance().capture().hold()), m_controller(controller), m_state(controller.state()),
      m_clock(clock), m_toolbar(std::make_unique<ToolbarWindows>(m_state, controller, clock))
{
    // Only another application's window is remembered as previousWindow; when one of ours was
    // active, or none, the value stays empty.
    const std::optional<quint64> front = windows().activeWindow();
    if (!front || !isOurWindow(*front))
        m_previousWindow = front;

    buildCanvases(kept);
    // The display under the pointer may have no canvas. In that case no panel is made key,
    // m_activeCanvas stays null, and currentCanvas uses the pointer lookup.
    const auto underPointer = m_canvases.find(Screens::displayID(Screens::withMouse()));
    if (underPointer != m_canvases.end() && underPointer->second) {
        CanvasView* view = underPointer->second;
        m_panels.at(underPointer->first)->makeKey();
        view->setFocus(Qt::OtherFocusReason);
        m_activeCanvas = &view->canvas();
    }
    if (Prefs::boolFor(Pref::annotateShowControls))
        m_toolbar->show();

    // Parented to the session, so it stops when the session is destroyed; 33 ms gives about 30
    // polls a second.
    auto* pollTimer = new QTimer(this);
    pollTimer->setTimerType(Qt::PreciseTimer);
    pollTimer->setInterval(std::chrono::milliseconds(33));
    connect(pollTimer, &QTimer::timeout, this, &AnnotationSession::poll);
    pollTimer->start();

    qApp->installEventFilter(new EscapeMonitor(m_state, this));
}

AnnotationSession::~AnnotationSession()
{
    // Panels are only hidden and scheduled for deletion here. The toolbar is hidden before the
    // unique_ptr destroys it, and m_captureHold, declared first, is released last.
    dropCanvases();
    m_toolbar->hide();
}

void AnnotationSession::buildCanvases(const std::map<quint32, ItemList>& items)
{
    const bool compositor = windows().hasCompositor();
    // One panel and view per screen, keyed by display id. Kept items for a display with no screen
    // now are dropped, and a screen with no kept items starts empty.
    for (QScreen* screen : QGuiApplication::screens()) {
        const quint32 display = Screens::displayID(screen);
        const QRectF frame = Screens::frame(screen);
        auto* panel = new OverlayPanel(frame, Level::annotate, false);
        panel->setWindowTitle(QStringLiteral("Scrivio canvas"));
        panel->setAllowsKey(true);

        CanvasServices services;
        services.clock = &m_clock;
        services.pixelatedRegion = ScreenCapture::pixelatedRegionService();
        auto* view = new CanvasView(m_state, std::move(services), panel);
        view->setGeometry(QRect(QPoint(0, 0), frame.size().toSize()));
        view->canvas().setController(&m_controller);
        const auto saved = items.find(display);
        view->canvas().setItems(saved != items.end() ? saved->second : ItemList());
        // Without a compositor a translucent window shows black; the canvas draws a picture of the
        // display under its drawings instead. None of our windows belongs in it: not the toolbar, not
        // the canvases this one replaces, which would stay behind as ghosts once they move or go.
        if (!compositor)
            view->setBackdrop(ScreenCapture::captureDisplay(screen, {}, true));
        panel->show();
        view->show();
        m_canvases[display] = view;
        m_panels[display] = panel;
    }
    // Static, so the missing-compositor note is logged once per process, not on every rebuild or
    // session.
    static bool loggedBackdrop = false;
    if (!compositor && !std::exchange(loggedBackdrop, true))
        Log::info(QStringLiteral("no compositing manager: canvases draw over a still picture of the screen"));
}

void AnnotationSession::dropCanvases()
{
    // Entries may be null if Qt already destroyed a panel. Each view is a child of its panel and
    // goes with it, so only panels are deleted.
    for (const auto& [display, panel] : m_panels) {
        if (!panel)
            continue;
        panel->hide();
        panel->deleteLater();
    }
    m_panels.clear();
    m_canvases.clear();
    m_activeCanvas = nullptr;
}

void AnnotationSession::rebuildCanvases()
{
    // Items are read before dropCanvases, which empties m_canvases; reading them afterwards would
    // carry nothing across.
    const std::map<quint32, ItemList> carried = items();
    dropCanvases();
    buildCanvases(carried);
}

Canvas* AnnotationSession::currentCanvas() const
{
    // m_activeCanvas is a QPointer, so a destroyed canvas reads as null and the pointer lookup
    // takes over.
    if (auto* active = qobject_cast<Canvas*>(m_activeCanvas.data()))
        return active;
    const auto underPointer = m_canvases.find(Screens::displayID(Screens::withMouse()));
    return underPointer != m_canvases.end() && underPointer->second ? &underPointer->second->canvas() : nullptr;
}

void AnnotationSession::setActiveCanvas(Canvas* canvas)
{
    m_activeCanvas = canvas;
}

CanvasView* AnnotationSession::viewOf(const Canvas* canvas) const
{
    for (const auto& [display, view] : m_canvases)
        if (view && &view->canvas() == canvas)
            return view;
    return nullptr;
}

QList<CanvasView*> AnnotationSession::views() const
{
    QList<CanvasView*> inScreenOrder;
    for (QScreen* screen : QGuiApplication::screens())
        if (const auto view = m_canvases.find(Screens::displayID(screen)); view != m_canvases.end() && view->second)
            inScreenOrder.append(view->second);
    return inScreenOrder;
}

std::map<quint32, ItemList> AnnotationSession::items() const
{
    std::map<quint32, ItemList> byDisplay;
    for (const auto& [display, view] : m_canvases)
        if (view)
            byDisplay[display] = view->canvas().items();
    return byDisplay;
}

void AnnotationSession::commitText()
{
    for (CanvasView* view : views())
        view->canvas().commitText();
}

void AnnotationSession::redrawAll()
{
    for (CanvasView* view : views())
        view->update();
}

void AnnotationSession::poll()
{
    pollModifiers();
    const AnnotateController::TestHooks& hooks = m_controller.testHooks();
    // Test hooks can take over the collapse entirely or supply a pointer position; otherwise the
    // real pointer and monotonic time drive it.
    if (!hooks.manualCollapse)
        m_toolbar->updateCollapse(hooks.mouse.value_or(windows().pointerLocation()), m_clock.monotonic());
}

void AnnotationSession::pollModifiers()
{
    // With interactive mode off in the preferences, the hold state is cleared and any pass-through
    // left on is switched off.
    if (!Prefs::boolFor(Pref::annotateInteractiveMode)) {
        m_hold.reset();
        if (m_state.passThrough())
            setPassThrough(false);
        return;
    }
    const InteractiveKey key = fromRaw(Prefs::stringFor(Pref::annotateInteractiveKey), InteractiveKey::fn);
    WindowSystem& ws = windows();
    bool through = false;
    if (key == InteractiveKey::capsLock) {
        // A latch, not a held modifier: no shortcut starts with it.
        m_hold.reset();
        through = ws.isCapsLockOn();
    } else {
        // Option also fills the shape being drawn: it only lets clicks through between gestures.
        if (key == InteractiveKey::option && ws.isAnyButtonDown() && !m_state.passThrough())
            return;
        const QList<quint32> down = ws.keysDown();
        const auto isInteractiveKey = [key](quint32 code) {
            return key == InteractiveKey::fn ? code == kRightControl : code == kLeftOption || code == kRightOption;
        };
        // Keys down are split into ours and others. With fn, Right Control alone gives ours = 1
        // and no other keys; Right Control with C down gives ours = 1 and others true.
        // InteractiveHold turns that, with the time, into the pass-through decision.
        const auto ours = std::count_if(down.cbegin(), down.cend(), isInteractiveKey);
        through = m_hold.update(ours > 0, down.size() > ours, m_clock.monotonic());
    }
    // setPassThrough runs only on a change, so the toast, log and focus capture happen once per
    // switch rather than every 33 ms.
    if (through != m_state.passThrough())
        setPassThrough(through);
}

void AnnotationSession::setPassThrough(bool on)
{
    m_state.setPassThrough(on);
    for (const auto& [display, panel] : m_panels)
        if (panel)
            panel->setClickThrough(on);
    if (on) {
        // Remembered so restoreFocus can hand the keyboard back, for example to a text field being
        // typed in, once clicks stop going through.
        m_focusBeforePassThrough = QApplication::focusWidget();
        Log::info(QStringLiteral("interactive mode on: clicks pass through to the windows below"));
        Toast::show(QStringLiteral("Interactive mode: clicks go to apps"), QStringLiteral("cursorarrow.click.2"),
                    kToastSeconds);
        return;
    }
    if (!windows().hasCompositor()) {
        // What the user did below the drawings changed the screen: take the picture again.
        for (const auto& [display, view] : m_canvases) {
            // A display id may no longer map to a screen after a display change; such a canvas
            // keeps its old picture.
            if (QScreen* screen = ScreenCapture::display(display); screen && view)
                view->setBackdrop(ScreenCapture::captureDisplay(screen, {}, true));
        }
    }
    restoreFocus();
    Log::info(QStringLiteral("interactive mode off: the canvases take clicks again"));
}

void AnnotationSession::restoreFocus()
{
    // Whatever had the keyboard before clicks went through gets it back: the text being typed, else
    // the canvas.
    QWidget* target = std::exchange(m_focusBeforePassThrough, nullptr);
    // std::exchange clears the stored widget so it is used at most once. A widget that is gone or
    // hidden gives way to the current canvas's view, and with neither nothing changes.
    if (!target || !target->isVisible())
        target = viewOf(currentCanvas());
    if (!target)
        return;
    // The panel holding the target is made key first, so its window takes keyboard input and not
    // only the widget inside it.
    if (auto* panel = qobject_cast<OverlayPanel*>(target->window()))
        panel->makeKey();
    target->setFocus(Qt::OtherFocusReason);
}

} // namespace scrivio
