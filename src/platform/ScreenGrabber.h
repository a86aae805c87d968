#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace scrivio {

// Pictures of the desktop as it would look without some windows: what our own overlays magnify or
// redact must not contain them. Everything is in device pixels of the virtual desktop, y down.
// Captures are safe from any thread; holds are taken and let go on the main thread.
//
// Leaving a window out needs the window system to keep every window's contents apart, which costs
// it a copy of each update as long as it lasts. So it lasts only while something may capture: a
// feature that does (an annotation session, a zoom) holds the grabber, and so does each window that
// is never captured while it shows. A hold must begin before the windows its captures leave out
// are shown; the windows under them are then complete in every capture.
class ScreenGrabber {
public:
    struct Result {
        QImage image;  // null on failure
        QString error; // why there is no image
    };

    // Keeps captures able to leave windows out until it is released or destroyed; copies share it.
    // Empty when default-made; one that outlives its grabber does nothing.
    class Hold {
    public:
        Hold() = default;
        bool isHeld() const { return m_token != nullptr; }
        void release() { m_token.reset(); }

    private:
        friend class ScreenGrabber;
        explicit Hold(std::shared_ptr<void> token) : m_token(std::move(token)) {}
        std::shared_ptr<void> m_token;
    };

    // What changed on the screen, for a feature that captures again only when something did: each
    // window's updates, and windows that appeared, went or moved. Changes begin to count when the watch
    // is made; a watch lasts only while the grabber is held.
    class ChangeWatch {
    public:
        virtual ~ChangeWatch() = default;
        // The device pixels of the virtual desktop (y down) that changed since the last call, apart
        // from what the given windows (native ids, as for grab) and the windows never captured did:
        // captures leave those out, so their changes show in none. Safe from any thread.
        virtual QRegion take(const QList<quint64>& excluding) = 0;
    };

    ScreenGrabber();
    virtual ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // The pixels of rect as they would show without the given windows (native ids; a window managed
    // inside a frame goes with its frame), without every window marked never captured, and with
    // excludingApp without every window of this process. The image has rect's size; what lies
    // outside the desktop is black. Leaving windows out while nothing holds the grabber works, but a
    // window that was covered by one left out may show it until it has painted itself again.
    virtual Result grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp) = 0;

    // Whether captures can work at all. This is the screen-recording permission of the platform.
    virtual bool isAvailable() const = 0;
    // Whether captures can leave windows out; without it a window must be hidden to be left out.
    virtual bool canLeaveWindowsOut() const = 0;

    // Starts counting changes. changed() is called, on any thread, whenever changes came in that
    // have not been taken yet; it must return quickly and must not call the grabber. Where changes
    // cannot be told apart, every call of take() answers the whole desktop.
    [[nodiscard]] virtual std::unique_ptr<ChangeWatch> watchChanges(std::function<void()> changed) = 0;

    Hold hold();
    bool isHeld() const;

protected:
    // The first hold began (true) or the last one ended (false), on the main thread. When it
    // returns from true, captures leave windows out with complete pixels.
    virtual void setHeld(bool held) = 0;
    // Lets go of every hold's effect early: a grabber calls it first thing in its destructor.
    void dropHolds();

private:
    struct Holds {
        std::mutex mutex;
        int count = 0;
        ScreenGrabber* owner = nullptr;
    };
    std::shared_ptr<Holds> m_holds;
};

} // namespace scrivio
