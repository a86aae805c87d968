#pragma once

#include "platform/ScreenGrabber.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QSocketNotifier;
class QThread;

namespace scrivio {

namespace x11 {
class X11CaptureSession;
}

// Captures on X11 that leave windows out (see X11CaptureSession), on a connection of their own so
// that they can run on any thread; one lock serialises them.
//
// The session starts with the grabber, before any overlay is mapped: a window that is already
// shown when the redirect begins gets a pixmap holding whatever covered it on screen, until it
// paints again. While no capture runs, the thread that made the grabber reads the session's
// events as they come, so that the server never piles them up for us. A lost connection fails the
// capture that finds it and a new one is made.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    X11ScreenGrabber();
    ~X11ScreenGrabber() override;

    Result grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp) override;
    bool isAvailable() const override { return m_available; }

    // Cuts the connection as a server that went away would.
    void breakConnectionForTesting();

private:
    void start();
    void reconnect();
    void readEvents();
    void watch();
    void stopWatching();
    bool onHomeThread() const;

    std::mutex m_mutex;
    std::unique_ptr<x11::X11CaptureSession> m_session;
    // Sessions whose socket the notifier may still watch; they go on the home thread.
    std::vector<std::unique_ptr<x11::X11CaptureSession>> m_retired;
    std::atomic<bool> m_available = false;
    QThread* m_home;
    std::unique_ptr<QObject> m_context; // lives on the home thread; calls posted to it end with us
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace scrivio
