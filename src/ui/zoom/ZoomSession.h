#pragma once

#include "platform/InputMonitor.h"
#include "platform/ScreenGrabber.h"
#include "ui/zoom/FrameCapture.h"
#include "ui/zoom/FrameReceiver.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace scrivio {

class Clock;
class OverlayPanel;
class ZoomView;

// One zoom on one display, from its start to its stop: it holds the capture (from before its window
// shows), owns the window and its view, listens to the pointer and the wheel, and runs the capture
// thread once the start goes on. Everything it made goes when it closes.
//
// Nothing runs on a clock while the pointer and the screen are still: a move redraws at once when the
// last redraw is at least 1/60 s old, else in the next 1/60 s slot; a new frame redraws at once (the
// capture thread paces frames).
class ZoomSession : public QObject {
    Q_OBJECT
public:
    static constexpr double kSlot = 1.0 / 60;

    struct Handlers {
        std::function<void()> tick;              // the controller's redraw
        std::function<void(double step)> adjust; // Ctrl+Alt + wheel
    };

    ZoomSession(QScreen* screen, bool fullScreen, const Clock& clock, Handlers handlers, QObject* parent = nullptr);
    ~ZoomSession() override;

    // Ends the capture thread, the subscription and the window; idempotent.
    void close();

    quint32 displayID() const { return m_displayID; }
    QRectF frame() const { return m_frame; } // global points, y up
    OverlayPanel* panel() const;
    ZoomView* view() const;
    // Our own window and the cursor effects', which no frame may show.
    QList<quint64> excludedWindows() const;

    void configure(bool fullScreen);
    // The capture thread, for the start with this generation.
    void startCapture(ScreenGrabber& grabber, FrameReceiver& receiver, quint64 generation, FrameCapture::Events events);
    bool isCapturing() const { return m_capture != nullptr; }
    // The cursor effects' windows came or went.
    void updateExcluded();

    // One redraw for the pointer (global points) from the newest frame of this zoom, when there is one.
    void redraw(QPointF pointer, const std::optional<FrameReceiver::Frame>& frame);
    // A redraw now, or in the next slot when the last one is too recent.
    void scheduleTick();

    FrameCapture* capture() const { return m_capture.get(); }

private:
    void handle(const InputEvent& event);
    void tickNow();

    const Clock& m_clock;
    Handlers m_handlers;
    quint32 m_displayID = 0;
    QRectF m_frame;
    QRect m_pixels; // the display in device pixels of the virtual desktop
    ScreenGrabber::Hold m_hold;
    QPointer<OverlayPanel> m_panel;
    QPointer<ZoomView> m_view;
    std::unique_ptr<InputMonitor::Subscription> m_input;
    std::unique_ptr<FrameCapture> m_capture;
    QTimer m_slot;
    std::optional<double> m_lastTick;
    bool m_closed = false;
};

} // namespace scrivio
