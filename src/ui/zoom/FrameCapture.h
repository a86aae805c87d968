#pragma once

#include "platform/ScreenGrabber.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace scrivio {

class FrameReceiver;

// The zoom's capture thread: grabs the area the view needs, leaving out the given windows, and leaves
// each frame in the receiver. It captures only when it must: at first, when the area needed is no
// longer inside the last frame, and when the screen changed inside the last frame (ScreenGrabber's
// change watch). Between two captures lie at least 1/60 s; otherwise it sleeps.
//
// The callbacks run on the capture thread and must hand over to the main thread themselves.
class FrameCapture {
public:
    static constexpr double kFrameInterval = 1.0 / 60;
    // After this many failed captures in a row the frames count as stopped; one alone is skipped.
    static constexpr int kFailuresBeforeStop = 30;

    struct Events {
        std::function<void()> started;                     // the first frame is in the receiver
        std::function<void(const QString&)> failedToStart; // the first capture failed; the thread ends
        std::function<void()> frameStored;                 // a newer frame is in the receiver
    };

    // Main thread. The thread starts at once but captures nothing before want() names an area.
    FrameCapture(ScreenGrabber& grabber, FrameReceiver& receiver, quint64 generation, QList<quint64> excluding,
                 Events events);
    // Ends the thread and waits for it: no capture runs once this returns.
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // What the view shows now, and the larger area to capture when that is no longer in the last frame
    // (device pixels of the virtual desktop).
    void want(const QRect& needed, const QRect& area);
    void setExcluding(const QList<quint64>& excluding);
    // How often the thread woke up and looked whether to capture.
    int looks() const;

private:
    struct Shared;
    void run();

    ScreenGrabber& m_grabber;
    FrameReceiver& m_receiver;
    const quint64 m_generation;
    const Events m_events;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<ScreenGrabber::ChangeWatch> m_watch;
    std::thread m_thread;
};

} // namespace scrivio
