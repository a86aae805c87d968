/*
 * Builds overlay windows on top of the platform window system. The constructor fixes the window
 * flags and attributes. setVisible does the ordered work of a show: create the native window,
 * register it at its level, apply input, shape and capture exclusion, take the capture hold, map
 * the window, raise the overlays, then take the keyboard. The setters store their value and pass
 * it on at once only when a native window exists; otherwise the next show applies it. The frame is
 * kept in Qt's y-down coordinates and converted to global points on read.
 */
#include "ui/overlay/OverlayPanel.h"

#include "core/Screens.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QWindow>

namespace scrivio {

OverlayPanel::OverlayPanel(const QRectF& frame, Level level, bool clickThrough, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                          Qt::NoDropShadowWindowHint),
      m_level(level), m_clickThrough(clickThrough)
{
    // Both must be set before the native window exists: its visual and its focus behaviour are
    // chosen when it is created.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrame(frame);
}

OverlayPanel::~OverlayPanel()
{
    // Unmapped while the capture is still held, like every hide.
    if (isVisible())
        QWidget::setVisible(false);
    m_captureHold.release();
}

QWindow* OverlayPanel::nativeWindow() const
{
    QWindow* window = windowHandle();
    // A QWindow can exist before its platform window does. Only a window with a handle counts, so
    // setters called before the first show only store their value.
    return window && window->handle() ? window : nullptr;
}

QRectF OverlayPanel::frame() const
{
    return Screens::toGlobal(m_qtFrame);
}

void OverlayPanel::setFrame(const QRectF& frame)
{
    m_qtFrame = Screens::fromGlobal(frame);
    // setGeometry takes whole numbers, while m_qtFrame keeps the unrounded rectangle that frame()
    // converts back.
    setGeometry(qRound(m_qtFrame.x()), qRound(m_qtFrame.y()), qRound(m_qtFrame.width()), qRound(m_qtFrame.height()));
}

void OverlayPanel::applyInput()
{
    QWindow* window = nativeWindow();
    if (!window)
        return;
    WindowSystem& windows = Platform::instance().windows();
    // An input region takes precedence over the click-through flag until setClickThrough clears
    // it.
    if (m_inputRegion)
        windows.setInputRegion(window, *m_inputRegion);
    else
        windows.setClickThrough(window, m_clickThrough);
}

void OverlayPanel::setClickThrough(bool clickThrough)
{
    m_clickThrough = clickThrough;
    m_inputRegion.reset();
    applyInput();
}

void OverlayPanel::setInputRegion(const QRegion& region)
{
    m_inputRegion = region;
    applyInput();
}

void OverlayPanel::setVisibleShape(const QRegion& region)
{
    // An equal region returns early, so repeated calls with the same shape never reach the window
    // system.
    if (region == m_visibleShape)
        return;
    m_visibleShape = region;
    if (QWindow* window = nativeWindow())
        applyVisibleShape(window);
}

void OverlayPanel::reapplyVisibleShapes()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<OverlayPanel*>(widget))
            if (QWindow* window = panel->nativeWindow())
                panel->applyVisibleShape(window);
}

void OverlayPanel::applyVisibleShape(QWindow* window)
{
    WindowSystem& windows = Platform::instance().windows();
    // With a compositor an empty region is passed, which lets the whole window show and blend.
    windows.setVisibleShape(window, windows.hasCompositor() ? QRegion() : m_visibleShape);
}

void OverlayPanel::setNeverCaptured(bool never)
{
    m_neverCaptured = never;
    if (QWindow* window = nativeWindow())
        Platform::instance().windows().setNeverCaptured(window, never);
    // Turning the flag on while the panel is shown takes the hold at once; turning it off, or any
    // call while hidden, releases it.
    updateCaptureHold();
}

void OverlayPanel::updateCaptureHold()
{
    if (m_neverCaptured && isVisible()) {
        // A hold already taken is kept rather than replaced.
        if (!m_captureHold.isHeld())
            m_captureHold = Platform::instance().capture().hold();
    } else {
        m_captureHold.release();
    }
}

void OverlayPanel::makeKey()
{
    QWindow* window = nativeWindow();
    if (m_allowsKey && window && isVisible())
        Platform::instance().windows().takeKeyboard(window);
}

void OverlayPanel::setVisible(bool visible)
{
    if (!visible) {
        QWidget::setVisible(false);
        updateCaptureHold();
        return;
    }
    // winId forces the native window into existence, so windowHandle is not null and every
    // platform call below acts before the map.
    winId();
    QWindow* window = windowHandle();
    WindowSystem& windows = Platform::instance().windows();
    // Registering again puts the panel in front of the others at its level.
    windows.addOverlay(window, m_level);
    applyInput();
    // An empty shape is skipped here. An emptied shape reaches the window through setVisibleShape
    // instead.
    if (!m_visibleShape.isEmpty())
        applyVisibleShape(window);
    if (m_neverCaptured) {
        windows.setNeverCaptured(window, true);
        // Before the map: captures that leave the panel out then find the windows under it whole.
        if (!m_captureHold.isHeld())
            m_captureHold = Platform::instance().capture().hold();
    }
    QWidget::setVisible(true);
    // Raising happens after the map, and makeKey comes last because it requires isVisible to be
    // true.
    windows.raiseOverlays();
    makeKey();
}

} // namespace scrivio
