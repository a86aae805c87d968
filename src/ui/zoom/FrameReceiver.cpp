/*
 * Passes frames from the capture thread to the main thread through one mutex-guarded slot that
 * keeps only the newest frame, and keeps the stop callback under the same lock.
 */
#include "ui/zoom/FrameReceiver.h"

namespace scrivio {

void FrameReceiver::store(Frame frame)
{
    std::lock_guard lock(m_lock);
    m_latest = std::move(frame);
}

std::optional<FrameReceiver::Frame> FrameReceiver::latest() const
{
    std::lock_guard lock(m_lock);
    return m_latest;
}

void FrameReceiver::clear()
{
    std::lock_guard lock(m_lock);
    m_latest.reset();
}

void FrameReceiver::setOnStop(std::function<void(const QString&)> onStop)
{
    std::lock_guard lock(m_lock);
    m_onStop = std::move(onStop);
}

// The callback is copied under the lock and called after it is released, so it may call store,
// clear or setOnStop itself without deadlocking on the non-recursive mutex.
void FrameReceiver::stopped(const QString& error)
{
    std::function<void(const QString&)> onStop;
    {
        std::lock_guard lock(m_lock);
        onStop = m_onStop;
    }
    if (onStop)
        onStop(error);
}

} // namespace scrivio
