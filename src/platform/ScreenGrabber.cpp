/*
 * Counts holds in a block shared by the grabber and every Hold's release, guarded by its mutex;
 * setHeld hears only when the count rises from zero or falls back to it, and it runs outside the
 * lock.
 */
#include "platform/ScreenGrabber.h"

namespace scrivio {

ScreenGrabber::ScreenGrabber() : m_holds(std::make_shared<Holds>())
{
    m_holds->owner = this;
}

ScreenGrabber::~ScreenGrabber()
{
    dropHolds();
}

void ScreenGrabber::dropHolds()
{
    if (!m_holds)
        return;
    std::lock_guard lock(m_holds->mutex);
    // Once the owner is cleared, a Hold released later still counts down but calls no setHeld, and
    // hold() hands out empty Holds.
    m_holds->owner = nullptr;
}

ScreenGrabber::Hold ScreenGrabber::hold()
{
    bool first = false;
    {
        std::lock_guard lock(m_holds->mutex);
        if (!m_holds->owner)
            return {};
        first = ++m_holds->count == 1;
    }
    if (first)
        setHeld(true);
    const std::weak_ptr<Holds> holds = m_holds;
    return Hold(std::shared_ptr<void>(nullptr, [holds](void*) {
        const std::shared_ptr<Holds> alive = holds.lock();
        if (!alive)
            return;
        ScreenGrabber* owner = nullptr;
        {
            std::lock_guard lock(alive->mutex);
            if (--alive->count == 0)
                owner = alive->owner;
        }
        if (owner)
            owner->setHeld(false);
    }));
}

bool ScreenGrabber::isHeld() const
{
    std::lock_guard lock(m_holds->mutex);
    return m_holds->count > 0;
}

} // namespace scrivio
