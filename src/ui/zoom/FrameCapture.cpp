#include "ui/zoom/FrameCapture.h"

#include "ui/zoom/FrameReceiver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>

namespace scrivio {

using Instant = std::chrono::steady_clock::time_point;

// What the main thread, the grabber's change notices and the capture thread share. The change watch
// holds on to it, so a notice that comes late finds it alive.
struct FrameCapture::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool dirty = false; // the screen may have changed since the last look
    QRect needed;
    QRect wanted;
    int looks = 0;
    QList<quint64> excluding;

    void markDirty()
    {
        {
            std::lock_guard lock(mutex);
            dirty = true;
        }
        wake.notify_one();
    }
};

FrameCapture::FrameCapture(ScreenGrabber& grabber, FrameReceiver& receiver, quint64 generation,
                           QList<quint64> excluding, Events events)
    : m_grabber(grabber), m_receiver(receiver), m_generation(generation), m_events(std::move(events)),
      m_shared(std::make_shared<Shared>())
{
    m_shared->excluding = std::move(excluding);
    m_watch = m_grabber.watchChanges([shared = m_shared] { shared->markDirty(); });
    m_thread = std::thread([this] { run(); });
}

FrameCapture::~FrameCapture()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_one();
    m_thread.join();
    m_watch.reset();
}

void FrameCapture::want(const QRect& needed, const QRect& area)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (needed == m_shared->needed && area == m_shared->wanted)
            return;
        m_shared->needed = needed;
        m_shared->wanted = area;
    }
    m_shared->wake.notify_one();
}

int FrameCapture::looks() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->looks;
}

void FrameCapture::setExcluding(const QList<quint64>& excluding)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (excluding == m_shared->excluding)
            return;
        m_shared->excluding = excluding;
        // What was left out before may show now, or the other way round.
        m_shared->dirty = true;
    }
    m_shared->wake.notify_one();
}

void FrameCapture::run()
{
    pthread_setname_np(pthread_self(), "scrivio-zoom");
    const auto interval =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrameInterval));
    Shared& shared = *m_shared;
    bool first = true;
    QRect held;       // what the last stored frame shows
    int failures = 0; // in a row
    Instant next = std::chrono::steady_clock::now();
    for (;;) {
        QRect needed;
        QRect area;
        QList<quint64> excluding;
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] {
                return shared.stop ||
                       (shared.wanted.isValid() && (first || shared.dirty || !held.contains(shared.needed)));
            });
            if (shared.wake.wait_until(lock, next, [&] { return shared.stop; }))
                return;
            shared.dirty = false;
            needed = shared.needed;
            area = shared.wanted;
            excluding = shared.excluding;
        }
        const QRegion changes = m_watch->take(excluding);
        {
            std::lock_guard lock(shared.mutex);
            ++shared.looks;
            // Changes go on arriving while the screen is busy: one more look at the next frame finds out.
            if (!changes.isEmpty() || failures > 0)
                shared.dirty = true;
        }
        if (!first && failures == 0 && held.contains(needed) && !changes.intersects(held))
            continue;

        next = std::chrono::steady_clock::now() + interval;
        ScreenGrabber::Result result = m_grabber.grab(area, excluding, false);
        if (result.image.isNull()) {
            if (first) {
                if (m_events.failedToStart)
                    m_events.failedToStart(result.error);
                return;
            }
            if (++failures >= kFailuresBeforeStop) {
                m_receiver.stopped(result.error);
                return;
            }
            // Tried again at the next frame.
            std::lock_guard lock(shared.mutex);
            shared.dirty = true;
            continue;
        }
        failures = 0;
        held = area;
        m_receiver.store({std::move(result.image), area, m_generation});
        if (first) {
            first = false;
            if (m_events.started)
                m_events.started();
        }
        if (m_events.frameStored)
            m_events.frameStored();
    }
}

} // namespace scrivio
