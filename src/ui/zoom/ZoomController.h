#pragma once

#include "ui/zoom/FrameReceiver.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QScreen;

namespace scrivio {

class Clock;
class ZoomSession;

// The magnifier: a lens that follows the pointer, or the whole display magnified round it, fed by
// frames of the display under the pointer that leave our own windows out. While it is on a ZoomSession
// holds everything it needs; the controller keeps only the mode, the start count and the receiver.
//
// Starting is in two steps, as the frames come from another thread: start() shows the window at
// once, and a task on the next turn of the event loop begins the capture. Every start and stop counts
// one generation, so that a task or a frame of an earlier start that turns up later changes nothing.
class ZoomController : public QObject {
    Q_OBJECT
public:
    // The program's one instance, on the system clock.
    static ZoomController& shared();
    explicit ZoomController(const Clock& clock, QObject* parent = nullptr);
    ~ZoomController() override;

    bool isActive() const { return m_active; }
    bool isFullScreen() const { return m_fullScreen; }
    // Running: the capture gave its first frame.
    bool isRunning() const { return m_running; }
    quint64 generation() const { return m_generation; }

    // The dispatcher's entry point: starts the mode, switches a running zoom to it in place, or stops it.
    void toggle(bool fullScreen);
    void start(bool fullScreen, QScreen* screen);
    void stop(bool silently);
    // After a display change: the same mode again on the display under the pointer, without "Zoom off".
    void screensChanged();
    // The lens is shaped, and nothing dimmed, without a compositor: a zoom shown starts again.
    void compositorChanged();
    // After a preference change: the level, the lens and the dim as they are now.
    void refresh();

    // One redraw; restarts on the display under the pointer when the pointer left the zoomed one.
    void tick();
    // Changes the stored level by a signed step, within the gesture's bounds.
    void adjustLevel(double step);

    ZoomSession* session() const { return m_session.get(); }
    FrameReceiver& receiver() { return m_receiver; }

private:
    void beginCapture(quint64 generation);
    void restart();
    // Runs work on the main thread later, unless the controller is gone by then.
    void onMain(std::function<void()> work);
    void failed(quint64 generation, const QString& logLine);

    const Clock& m_clock;
    bool m_active = false;
    bool m_fullScreen = false;
    bool m_running = false;
    quint64 m_generation = 0;
    FrameReceiver m_receiver;
    std::unique_ptr<ZoomSession> m_session;
};

} // namespace scrivio
