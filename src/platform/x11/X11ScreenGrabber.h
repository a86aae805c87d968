#pragma once

#include "platform/ScreenChanges.h"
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
class X11RootReader;
} // namespace x11

// Captures on X11, on connections of their own so that they can run on any thread; one lock
// serialises them.
//
// While the grabber is held, a capture session (see X11CaptureSession) redirects every top-level
// window and captures leave windows out; the session begins before the hold returns, so before the
// windows its captures leave out are shown. When the last hold ends, the session goes, and with it
// the redirect, the pixmaps and the shared memory: an idle program costs the X server nothing. A
// capture that leaves nothing out while nothing is held reads the screen as it is from the root
// window, at once. One that leaves windows out while nothing is held makes a session for itself.
//
// While a session lives, the thread that made the grabber reads its events as they come, so that
// the server never piles them up for us. A lost connection fails the capture that finds it and a
// new one is made.
//
// While a change watch lives, the session also tracks what changes on the screen (see
// X11DamageTracker), and the changes go to the watches as events are read. A new session counts as
// a change of everything. Without a session, or without the DAMAGE extension, a watch finds
// everything changed each time it looks.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    X11ScreenGrabber();
    ~X11ScreenGrabber() override;

    Result grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp) override;
    bool isAvailable() const override { return m_available; }
    bool canLeaveWindowsOut() const override { return m_canLeaveOut; }
    std::unique_ptr<ChangeWatch> watchChanges(std::function<void()> changed) override;

    // Whether a session redirects the windows now.
    bool isRedirecting() const;
    // Cuts the connection in use as a server that went away would.
    void breakConnectionForTesting();

protected:
    void setHeld(bool held) override;

private:
    void startSession();
    void endSession();
    void reconnect();
    void readEvents();
    void watch();
    void stopWatching();
    bool onHomeThread() const;
    Result grabFromRoot(const QRect& rect);
    // Tracking while watched, and handing what the session noted to the watches; under m_mutex.
    void passChanges();
    // Whether watches must take every look as a change of everything.
    bool isBlind() const;

    mutable std::mutex m_mutex;
    std::unique_ptr<x11::X11RootReader> m_root;
    std::unique_ptr<x11::X11CaptureSession> m_session;
    // Sessions whose socket the notifier may still watch; they go on the home thread.
    std::vector<std::unique_ptr<x11::X11CaptureSession>> m_retired;
    std::atomic<bool> m_available = false;
    std::atomic<bool> m_canLeaveOut = false;
    QThread* m_home;
    std::unique_ptr<QObject> m_context; // lives on the home thread; calls posted to it end with us
    QSocketNotifier* m_notifier = nullptr;
    ScreenChanges m_changes; // last: its watches may ask us which windows are left out
};

} // namespace scrivio
