#include "ui/zoom/ZoomSession.h"

#include "core/Clock.h"
#include "core/Color.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/capture/CaptureGeometry.h"
#include "core/hotkeys/KeyCombo.h"
#include "core/settings/Prefs.h"
#include "core/zoom/ZoomRules.h"
#include "platform/Platform.h"
#include "ui/cursor/CursorOverlayController.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/zoom/ZoomView.h"

#include <QScreen>

#include <chrono>
#include <cmath>

namespace scrivio {

namespace {

WindowSystem& windows()
{
    return Platform::instance().windows();
}

std::chrono::milliseconds millisecondsUntil(double seconds)
{
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(std::ceil(seconds * 1000))));
}

ZoomView::Chrome currentChrome()
{
    ZoomView::Chrome chrome;
    chrome.size = Prefs::doubleFor(Pref::zmSize);
    chrome.shape = fromRaw(Prefs::stringFor(Pref::zmShape), HighlightShape::circle);
    const QString border = Prefs::stringFor(Pref::zmBorderColor);
    chrome.border = border.isNull() ? QColor(Qt::white) : hex(border);
    chrome.dim = Prefs::boolFor(Pref::zmDim);
    return chrome;
}

} // namespace

ZoomSession::ZoomSession(QScreen* screen, bool fullScreen, const Clock& clock, Handlers handlers, QObject* parent)
    : QObject(parent), m_clock(clock), m_handlers(std::move(handlers)), m_displayID(Screens::displayID(screen)),
      m_frame(Screens::frame(screen)),
      m_pixels(CaptureGeometry::displayPixels(screen->geometry(), screen->devicePixelRatio()))
{
    m_slot.setSingleShot(true);
    m_slot.setTimerType(Qt::PreciseTimer);
    connect(&m_slot, &QTimer::timeout, this, &ZoomSession::tickNow);

    // Before the window shows: the windows under it are then whole in every frame.
    m_hold = Platform::instance().capture().hold();

    const bool compositor = windows().hasCompositor();
    static bool loggedOpaque = false;
    if (!compositor && !std::exchange(loggedOpaque, true))
        Log::info(QStringLiteral("no compositing manager: the lens is shaped to its outline and nothing is dimmed"));
    m_panel = new OverlayPanel(m_frame, Level::zoom, true);
    m_panel->setWindowTitle(QStringLiteral("Scrivio zoom"));
    m_view = new ZoomView(m_panel);
    m_view->setGeometry(QRect(QPoint(0, 0), m_frame.size().toSize()));
    m_view->setOpaque(!compositor);
    m_view->configure(fullScreen);
    m_view->show();
    // Placed before the window maps: without a compositor the window is shaped to the lens from the
    // first, rather than showing its transparent pixels black for a frame.
    m_view->updateChrome(windows().pointerLocation() - m_frame.topLeft(), currentChrome());
    if (!compositor && !fullScreen)
        m_panel->setVisibleShape(m_view->opaqueShape());
    m_panel->show();

    m_input = Platform::instance().input().subscribe(InputEvent::Type::motion | InputEvent::Type::scroll,
                                                     [this](const InputEvent& event) { handle(event); });
}

ZoomSession::~ZoomSession()
{
    close();
}

void ZoomSession::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_slot.stop();
    m_input.reset();
    // No capture runs past this point, and none of our frames is asked for again.
    m_capture.reset();
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    // After the window went: the windows under it show again from their complete contents.
    m_hold.release();
}

OverlayPanel* ZoomSession::panel() const
{
    return m_panel;
}

ZoomView* ZoomSession::view() const
{
    return m_view;
}

QList<quint64> ZoomSession::excludedWindows() const
{
    QList<quint64> ids;
    if (m_panel && m_panel->windowHandle())
        ids.append(m_panel->winId());
    ids.append(CursorOverlayController::shared().windowNumbers());
    return ids;
}

void ZoomSession::configure(bool fullScreen)
{
    if (m_view)
        m_view->configure(fullScreen);
    if (m_panel && m_view && fullScreen)
        m_panel->setVisibleShape({});
}

void ZoomSession::startCapture(ScreenGrabber& grabber, FrameReceiver& receiver, quint64 generation,
                               FrameCapture::Events events)
{
    if (m_closed)
        return;
    m_capture = std::make_unique<FrameCapture>(grabber, receiver, generation, excludedWindows(), std::move(events));
    // The first frame needs an area: the redraw names it.
    scheduleTick();
}

void ZoomSession::updateExcluded()
{
    if (m_capture)
        m_capture->setExcluding(excludedWindows());
}

void ZoomSession::handle(const InputEvent& event)
{
    if (event.type == InputEvent::Type::motion) {
        scheduleTick();
        return;
    }
    constexpr quint32 both = ModifierMask::control | ModifierMask::option;
    if (event.type == InputEvent::Type::scroll && (event.modifiers & both) == both && event.scrollSteps != 0)
        m_handlers.adjust(event.scrollSteps > 0 ? ZoomRules::kScrollStep : -ZoomRules::kScrollStep);
}

void ZoomSession::scheduleTick()
{
    if (m_closed)
        return;
    const double now = m_clock.monotonic();
    if (m_lastTick && now - *m_lastTick < kSlot) {
        if (!m_slot.isActive())
            m_slot.start(millisecondsUntil(*m_lastTick + kSlot - now));
        return;
    }
    tickNow();
}

void ZoomSession::tickNow()
{
    if (m_closed)
        return;
    m_lastTick = m_clock.monotonic();
    m_slot.stop();
    m_handlers.tick();
}

void ZoomSession::redraw(QPointF pointer, const std::optional<FrameReceiver::Frame>& frame)
{
    if (m_closed || !m_view || !m_panel)
        return;
    const QPointF at = pointer - m_frame.topLeft();
    const ZoomView::Chrome chrome = currentChrome();
    const bool fullScreen = m_view->isFullScreen();
    m_view->updateChrome(at, chrome);
    if (!fullScreen && !windows().hasCompositor())
        m_panel->setVisibleShape(m_view->opaqueShape());

    // The source in pixels of the display's picture (y up), then on the virtual desktop (y down).
    const double level = ZoomRules::usedLevel(Prefs::doubleFor(Pref::zmLevel));
    const double pixelsPerPoint = m_frame.width() > 0 ? m_pixels.width() / m_frame.width() : 1;
    const QRect source = ZoomRules::sourceInPixels(
        ZoomRules::sourceInPoints(fullScreen, at, m_frame.size(), level, chrome.size), pixelsPerPoint, m_pixels.size());
    // Room for the pointer to move on before the view needs a new frame: half the lens's source, or a
    // strip round the visible part in full screen.
    const int margin = fullScreen ? static_cast<int>(std::ceil(64 * pixelsPerPoint)) : source.width() / 2;
    const QRect area = ZoomRules::captureArea(source, margin, m_pixels.size());
    const QPoint origin = m_pixels.topLeft();
    const QRect wanted = ZoomRules::flipped(source, m_pixels.height()).translated(origin);
    if (m_capture) {
        m_capture->setExcluding(excludedWindows());
        m_capture->want(wanted, ZoomRules::flipped(area, m_pixels.height()).translated(origin));
    }

    // A frame that does not hold the source yet is followed by one that does.
    if (frame && frame->area.contains(wanted))
        m_view->setContents(frame->image, wanted.translated(-frame->area.topLeft()));
}

} // namespace scrivio
